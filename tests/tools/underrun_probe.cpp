// Preloaded into a player by the robustness tests: every time ALSA reports
// to the player that the sound ran dry (or that the device was suspended),
// as the result of a room query, a write or a wait, one line goes to the file
// named by QEL_UNDERRUN_LOG. The program's own output is untouched; the real
// calls are made as they are.
#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

template <typename Result>
Result Logged(const char* call, Result result) {
  if (result != -EPIPE && result != -ESTRPIPE) return result;
  if (const char* path = std::getenv("QEL_UNDERRUN_LOG")) {
    if (std::FILE* log = std::fopen(path, "a")) {
      std::fprintf(log, "%s %ld\n", call, static_cast<long>(result));
      std::fclose(log);
    }
  }
  return result;
}

template <typename Call>
Call Real(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" snd_pcm_sframes_t snd_pcm_avail_update(snd_pcm_t* pcm) {
  using Call = snd_pcm_sframes_t (*)(snd_pcm_t*);
  static const Call real = Real<Call>("snd_pcm_avail_update");
  return Logged("avail_update", real(pcm));
}

extern "C" snd_pcm_sframes_t snd_pcm_writei(snd_pcm_t* pcm, const void* buffer,
                                            snd_pcm_uframes_t size) {
  using Call = snd_pcm_sframes_t (*)(snd_pcm_t*, const void*, snd_pcm_uframes_t);
  static const Call real = Real<Call>("snd_pcm_writei");
  return Logged("writei", real(pcm, buffer, size));
}

extern "C" int snd_pcm_wait(snd_pcm_t* pcm, int timeout) {
  using Call = int (*)(snd_pcm_t*, int);
  static const Call real = Real<Call>("snd_pcm_wait");
  return Logged("wait", real(pcm, timeout));
}
