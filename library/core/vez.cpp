#include "vez.h"

namespace tavro {

plataforma::Trava& TravaDaBiblioteca() {
    static plataforma::Trava trava;
    return trava;
}

bool& DentroDaBiblioteca() {
    thread_local bool dentro = false;
    return dentro;
}

}  // namespace tavro
