// tavro campos: the fields of every record export, as the library's own
// tables describe them (label, kind, maximum, decimals, whether required).
#pragma once

#include <iosfwd>

namespace tavro::cli {

// Prints one block per record export, or with `json` one JSON object keyed
// by export name (what the language bindings are generated from).
int MostraCampos(bool json, std::ostream& saida);

}  // namespace tavro::cli
