// Code lists (cfop.res, ncm.res): files of lines ending in CR LF or LF, whose
// data ends at the first byte 26. A line's key is its first `largura`
// characters (the whole line when shorter); a line's text ends at its first
// CR or LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "validadores.h"

namespace tavro {

// True when some line of `dados` (after the first one when
// `pulaPrimeiraLinha`) has a key equal to `valor`, byte for byte.
// `semFim`: the caller already cut `dados` at its first byte 26.
bool ListaContem(std::string_view dados, std::string_view valor, std::size_t largura, bool pulaPrimeiraLinha,
                 bool semFim = false);

// Test seam: force one implementation of the scan, without the bisection
// that comes first ("linha" for the portable one, "sse2", "avx2"), or the
// bisection before the portable scan ("bisseccao"); nullptr goes back to the
// bisection and the best scan. False when that implementation is not
// available here.
bool ForcaBuscaParaTeste(const char* nome);

// Where a list's data end: its first byte 26, or its end. Found once per
// reading of the list, not at every check.
std::size_t FimDosDados(const plataforma::Buffer& lista);

// Looks the value up in the list, read again only when its file changed
// since it was kept; false when the path is empty, or the file is missing or
// cannot be read to its end.
bool ArquivoDeCodigosContem(const FonteLista& lista, std::string_view valor, std::size_t largura,
                            bool pulaPrimeiraLinha);

}  // namespace tavro
