// tavro conferir: a finished file through the library's checker.
#pragma once

#include <iosfwd>
#include <string>

namespace tavro::cli {

// Prints the findings (the first 50, then how many more) and a summary per
// kind, or with `json` all of them as one JSON object. Exit status: 0 the
// file conforms, 1 findings, 2 the file (or a list) could not be read.
int Confere(const std::string& arquivo, const std::string& listas, bool json, std::ostream& saida);

}  // namespace tavro::cli
