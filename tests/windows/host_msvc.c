/* A host as Visual Studio builds one, with no C runtime: compiled by clang
 * for the MSVC targets and linked by lld-link (the Visual Studio-compatible
 * linker, with /SAFESEH for 32-bit) against the kit's Tavrolib.lib. It
 * calls the library and prints "host msvc: ok", exit 0. */
#include "tavrolib/tavrolib.h"
__declspec(dllimport) void __stdcall ExitProcess(unsigned codigo);
__declspec(dllimport) void *__stdcall GetStdHandle(unsigned long qual);
__declspec(dllimport) int __stdcall WriteFile(void *h, const void *b, unsigned long n, unsigned long *escritos, void *o);

void __stdcall principal(void) {
    const int ok = Info_Versao() == 101 && vCPF("529.982.247-25") == 1 && vCPF("529.982.247-26") == 0;
    unsigned long n = 0;
    const char *texto = ok ? "host msvc: ok\r\n" : "host msvc: FALHA\r\n";
    unsigned long t = 0;
    while (texto[t]) ++t;
    WriteFile(GetStdHandle((unsigned long)-11), texto, t, &n, 0);
    ExitProcess(ok ? 0 : 1);
}
