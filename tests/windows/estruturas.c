/* The public structures as a host of the platform computes them from the
 * header (offsetof of its C compiler): each field at the place Delphi's
 * default record alignment and C#'s StructLayout(Sequential) give it too,
 * that is, every field at its natural alignment, a pointer being 4 bytes on
 * 32-bit Windows and 8 on 64-bit. The bindings declare the same fields in
 * the same order (int32 and pointer types). Built by each Windows preset:
 * it compiles only when they agree. */
#include <stddef.h>

#include "tavrolib/tavrolib.h"

#define P (sizeof(void *))
#define ALINHA(n, a) (((n) + (a) - 1) / (a) * (a))

_Static_assert(sizeof(TavroContagem) == 12, "TavroContagem: three int32");
_Static_assert(offsetof(TavroContagem, rejeitados) == 8, "TavroContagem.rejeitados");

_Static_assert(offsetof(TavroMensagem, observacao) == 8, "TavroMensagem.observacao");
_Static_assert(offsetof(TavroMensagem, rotulo) == ALINHA(12, P), "TavroMensagem.rotulo");
_Static_assert(offsetof(TavroMensagem, texto) == ALINHA(12, P) + P, "TavroMensagem.texto");
_Static_assert(sizeof(TavroMensagem) == ALINHA(12, P) + 2 * P, "TavroMensagem");

_Static_assert(offsetof(TavroAchado, tipo) == ALINHA(4, P), "TavroAchado.tipo");
_Static_assert(offsetof(TavroAchado, campo) == ALINHA(4, P) + P, "TavroAchado.campo");
_Static_assert(offsetof(TavroAchado, rotulo) == ALINHA(ALINHA(4, P) + P + 4, P), "TavroAchado.rotulo");
_Static_assert(offsetof(TavroAchado, mensagem) == ALINHA(ALINHA(4, P) + P + 4, P) + 2 * P, "TavroAchado.mensagem");
_Static_assert(sizeof(TavroAchado) == ALINHA(ALINHA(4, P) + P + 4, P) + 3 * P, "TavroAchado");

/* On 32-bit Windows: the figures a Delphi or C# host of the kit computes. */
#if defined(_M_IX86) || defined(__i386__)
_Static_assert(sizeof(TavroMensagem) == 20 && offsetof(TavroMensagem, texto) == 16, "TavroMensagem on x86");
_Static_assert(sizeof(TavroAchado) == 24 && offsetof(TavroAchado, mensagem) == 20, "TavroAchado on x86");
#endif

int main(void) { return 0; }
