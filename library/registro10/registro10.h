// Record 10, the file header: the same in both layouts.
#pragma once

#include "core/pipeline.h"

namespace tavro {

extern const DefRegistro kRegistro10_CAT10207;

}  // namespace tavro
