/*
 * Gives each thread its own two flags, both starting false and returned by reference so callers
 * can set them.
 */
#include "turno.h"

namespace tavro {

bool& DentroDaBiblioteca() {
    thread_local bool dentro = false;
    return dentro;
}

bool& TemATravaDaSaida() {
    thread_local bool tem = false;
    return tem;
}

}  // namespace tavro
