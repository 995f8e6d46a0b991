// The two text filters, byte by byte over Windows-1252 text.
#pragma once

#include <string>
#include <string_view>

namespace tavro {

std::string RemoveAlfa(std::string_view texto);  // drops bytes 0-31, "!" and "|"
std::string RemoveNum(std::string_view texto);   // keeps digits, ",", "/" and ":"
// The same into `destino`, whose memory is reused.
void RemoveAlfa(std::string_view texto, std::string& destino);
void RemoveNum(std::string_view texto, std::string& destino);
// The filter of a text field's value: what RemoveAlfa drops, and also DEL
// (127) and the five bytes Windows-1252 leaves unassigned (129, 141, 143,
// 144, 157), so that no control character and nothing without a character
// reaches the file. LimpaTextoMuda: whether it would drop any byte.
void LimpaTexto(std::string_view texto, std::string& destino);
bool LimpaTextoMuda(std::string_view texto);
// Whether any byte is below 32 (a control character, CR and LF among them).
bool TemControle(std::string_view texto);
// Whether RemoveAlfa would drop any byte; whether RemoveNum would.
bool RemoveAlfaMuda(std::string_view texto);
bool RemoveNumMuda(std::string_view texto);
// Whether RemoveNum would keep anything.
bool TemNumerico(std::string_view texto);

}  // namespace tavro
