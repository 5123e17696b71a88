#include "driver/messages.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "driver/os.h"

// Every text is kept as the Shift-JIS bytes that a Japanese Windows console
// shows as they stand; each double-byte character is escaped whole so that
// no trail byte can be read as ASCII by a reader of the source.

// "QEL%s ファイルをMSXのカセット信号として再生します\r\n"
const char Banner[] =
    "QEL%s \x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0MSX\x82\xcc\x83\x4a\x83\x5a"
    "\x83\x62\x83\x67\x90\x4d\x8d\x86\x82\xc6\x82\xb5\x82\xc4\x8d\xc4\x90\xb6"
    "\x82\xb5\x82\xdc\x82\xb7\r\n";

// "使用法:qel%s <ファイル名>[,転送速度[,音量]]\r\n"
// "転送速度:1...1200baud 2...2400baud (1200)\r\n"
// "音量:0 ... 30 (10)\r\n"
const char MsgUsage[] =
    "\x8e\x67\x97\x70\x96\x40:qel%s <\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc>"
    "[,\x93\x5d\x91\x97\x91\xac\x93\x78[,\x89\xb9\x97\xca]]\r\n"
    "\x93\x5d\x91\x97\x91\xac\x93\x78:1...1200baud 2...2400baud (1200)\r\n"
    "\x89\xb9\x97\xca:0 ... 30 (10)\r\n";

// "音量の指定が異常です\r\n"
const char MsgBadVolume[] =
    "\x89\xb9\x97\xca\x82\xcc\x8e\x77\x92\xe8\x82\xaa\x88\xd9\x8f\xed\x82\xc5"
    "\x82\xb7\r\n";

// "転送速度の指定が異常です\r\n"
const char MsgBadRate[] =
    "\x93\x5d\x91\x97\x91\xac\x93\x78\x82\xcc\x8e\x77\x92\xe8\x82\xaa\x88\xd9"
    "\x8f\xed\x82\xc5\x82\xb7\r\n";

// "指定のファイルを開けません。[%s]\r\n(%d):\r\n"
const char MsgFileOpenFailed[] =
    "\x8e\x77\x92\xe8\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x8a\x4a"
    "\x82\xaf\x82\xdc\x82\xb9\x82\xf1\x81\x42[%s]\r\n"
    "(%d):\r\n";

// "サウンドデバイスを開けません.%s\r\n"
const char MsgDeviceOpenFailed[] =
    "\x83\x54\x83\x45\x83\x93\x83\x68\x83\x66\x83\x6f\x83\x43\x83\x58\x82\xf0"
    "\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1.%s\r\n";

// "サウンドデバイスへの出力が途中で止まりました\r\n"
const char MsgDeviceFailed[] =
    "\x83\x54\x83\x45\x83\x93\x83\x68\x83\x66\x83\x6f\x83\x43\x83\x58\x82\xd6"
    "\x82\xcc\x8f\x6f\x97\xcd\x82\xaa\x93\x72\x92\x86\x82\xc5\x8e\x7e\x82\xdc"
    "\x82\xe8\x82\xdc\x82\xb5\x82\xbd\r\n";

// Only the format is converted: the arguments (a path's bytes above all) are
// the system's own and reach the console as they are.
void PrintMessage(const char* text, ...) {
  const std::string format = ConsoleText(text);
  va_list arguments;
  va_start(arguments, text);
  std::vprintf(format.c_str(), arguments);
  va_end(arguments);
  std::fflush(stdout);
}
