#include "vez.h"

namespace tavro {

std::mutex& TravaDaBiblioteca() {
    static std::mutex trava;
    return trava;
}

bool& DentroDaBiblioteca() {
    thread_local bool dentro = false;
    return dentro;
}

}  // namespace tavro
