// Appending a whole piece to a file, or nothing of it: what the writers
// build on the platform's open, write, truncate and close.
#pragma once

#include <string>
#include <string_view>

#include "platform/plataforma.h"

namespace tavro {

// Appends `bytes` to the file, creating it when missing; a file this call
// creates gets `prefixoAoCriar` first (the output file's byte-order mark).
// The file is opened and closed within the call. On failure nothing of this
// call is left behind (what it wrote is cut off again, a file it created is
// removed), so the next append starts on a clean line; false is returned.
// On success `acrescentados`, when given, receives the bytes the file grew by.
bool AcrescentaInteiro(plataforma::Plataforma& so, const std::string& caminho, std::string_view bytes,
                       std::string_view prefixoAoCriar = {}, std::size_t* acrescentados = nullptr);

}  // namespace tavro
