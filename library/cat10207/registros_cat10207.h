// The records of the CAT 102/07 layout, as the pipeline runs them.
#pragma once

#include "core/pipeline.h"

namespace tavro {

extern const DefRegistro kRegistro20_CAT10207;  // invoice header
extern const DefRegistro kRegistro30_CAT10207;  // item
extern const DefRegistro kRegistro40_CAT10207;  // totals
extern const DefRegistro kRegistro50_CAT10207;  // transport
extern const DefRegistro kRegistro60_CAT10207;  // additional data
extern const DefRegistro kRegistro90_CAT10207;  // trailer

}  // namespace tavro
