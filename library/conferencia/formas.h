// A field's form in a finished file: whether a value is what the library
// writes from it, and if not, what is wrong, in the checker's words.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/pipeline.h"

namespace tavro {

// A value echoed in a message is cut at this many characters, with "…".
inline constexpr std::size_t kMaximoEco = 80;

// A value as a message echoes it: at most kMaximoEco characters, then "…".
std::string Eco(std::string_view v);

// The value must be what the library writes from it: the same after
// normalisation, within its maximum, an amount in its one form. The
// finding's message when it is not; nothing when it is, or when the
// record's own check will name it (an identifier, a date that is none).
// `ajustado`: room for the normal form; `codigo`: the code of the record
// message the defect has (the writer's -91, -94, -95), else 0.
std::optional<std::string> ProblemaDaForma(const Campo& c, std::string_view valor, std::string& ajustado,
                                           std::int32_t& codigo);

}  // namespace tavro
