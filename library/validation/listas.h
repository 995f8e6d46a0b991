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
// `pulaPrimeiraLinha`) has a key equal to `valor`, byte for byte. The real
// lists are sorted, so a code is looked up by bisection; a miss is trusted
// when `ordenada` says the lines are in the order of their keys (and
// `semFim`: the caller already cut `dados` at its first byte 26), and the
// lines are walked one by one otherwise.
bool ListaContem(std::string_view dados, std::string_view valor, std::size_t largura, bool pulaPrimeiraLinha,
                 bool semFim = false, bool ordenada = false);

// Whether the keys of the lines (after the first one when
// `pulaPrimeiraLinha`) never go down, in `dados` cut at its byte 26.
bool ListaOrdenada(std::string_view dados, std::size_t largura, bool pulaPrimeiraLinha);

// Where a list's data end: its first byte 26, or its end. Found once per
// reading of the list, not at every check.
std::size_t FimDosDados(const plataforma::Buffer& lista);

// Looks the value up in the list, read again only when its file changed
// since it was kept; false when the path is empty, or the file is missing or
// cannot be read to its end.
bool ArquivoDeCodigosContem(const FonteLista& lista, std::string_view valor, std::size_t largura,
                            bool pulaPrimeiraLinha);

}  // namespace tavro
