#include "costuras.h"

#include <atomic>

namespace tavro {
namespace {

// An atomic word: set by a test's thread, read by the runs it makes.
std::atomic<plataforma::Plataforma*> plataformaDosTestes{nullptr};

}  // namespace

void DefinePlataformaDosTestes(plataforma::Plataforma* p) { plataformaDosTestes.store(p); }

plataforma::Plataforma* PlataformaDosTestes() { return plataformaDosTestes.load(); }

void ForcaSeparadores(Processo& processo, const plataforma::Separadores* s) {
    plataforma::Trancada trancada(processo.travaDosSeparadores);
    processo.separadores.store(s != nullptr ? EmpacotaSeparadores(*s) : 0, std::memory_order_release);
}

}  // namespace tavro
