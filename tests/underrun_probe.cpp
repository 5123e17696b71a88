// Preloaded into a player by the robustness tests: every call of
// snd_pcm_recover, which the ALSA layer makes only when ALSA reports that the
// sound ran dry (or was suspended), appends one line to the file named by
// QEL_RECOVER_LOG before the real call. The program's own output is untouched.
#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

extern "C" int snd_pcm_recover(snd_pcm_t* pcm, int err, int silent) {
  using Recover = int (*)(snd_pcm_t*, int, int);
  static const Recover real = reinterpret_cast<Recover>(dlsym(RTLD_NEXT, "snd_pcm_recover"));
  if (const char* path = std::getenv("QEL_RECOVER_LOG")) {
    if (std::FILE* log = std::fopen(path, "a")) {
      std::fprintf(log, "recover %d\n", err);
      std::fclose(log);
    }
  }
  return real(pcm, err, silent);
}
