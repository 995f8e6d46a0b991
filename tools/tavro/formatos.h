// What the command line prints numbers and texts with.
#pragma once

#include <string>
#include <string_view>

namespace tavro::cli {

// Numbers the Brazilian way: 1.234 and 1,43.
std::string Inteiro(long long n);
std::string Decimal(double valor, int casas);

// A text as a JSON string (UTF-8 in, quoted and escaped out).
std::string Json(std::string_view texto);  // UTF-8, or Windows-1252 when it is not

}  // namespace tavro::cli
