#include "estado.h"

#include <new>
#include <utility>

namespace tavro {

Processo& OProcesso() {
    static Processo& p = *new Processo;  // never destroyed: a host may exit while its threads still call
    return p;
}

plataforma::Separadores SeparadoresDoHospedeiro(EstadoBiblioteca& estado) {
    if (estado.separadores) return *estado.separadores;
    Processo& a = *estado.processo;
    std::uint32_t v = a.separadores.load(std::memory_order_acquire);
    if (v == 0) {
        plataforma::Trancada trancada(a.travaDosSeparadores);
        v = a.separadores.load(std::memory_order_acquire);
        if (v == 0) {
            v = EmpacotaSeparadores(estado.So().SeparadoresRegionais());
            a.separadores.store(v, std::memory_order_release);
        }
    }
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

namespace {

// Only a pointer lives in thread-local storage: it has no destructor, so it
// stays usable while the thread ends, whatever the order in which the
// thread's destructors run.
thread_local DaThread* daThread = nullptr;

void DevolveDaThread(void* p) {
    auto* d = static_cast<DaThread*>(p);
    if (daThread == d) daThread = nullptr;
    delete d;
}

}  // namespace

DaThread& DestaThread() {
    if (daThread != nullptr) return *daThread;
    auto* d = new DaThread;
    if (!plataforma::GuardaNaThread(d, DevolveDaThread)) {
        delete d;
        throw std::bad_alloc();
    }
    daThread = d;
    return *d;
}

namespace {

std::size_t TamanhoDosRascunhos(const EstadoBiblioteca& estado) TAVRO_EXIGE(estado.trava) {
    const auto& r = estado.rascunhos;
    std::size_t n = r.linha.capacity() + r.bytes.capacity() + r.bloco.capacity() +
                    r.ajustados.capacity() * sizeof(std::string) +
                    (r.recebidos.capacity() + r.valores.capacity()) * sizeof(std::string_view);
    for (const auto& a : r.ajustados) n += a.capacity();
    const auto& ex = estado.execucao;
    return n + ex.ListaErros.Capacidade() + ex.ListaRelatorio.Capacidade() + ex.ListaObs.Capacidade();
}

}  // namespace

void AparaMemoria(EstadoBiblioteca& estado) {
    AparaBufferDeListas();
    if (TamanhoDosRascunhos(estado) > kMaximoRascunhos) {
        // Swapped with empty ones: a moved-in empty string would keep the
        // memory of the one it replaces.
        Rascunhos vazios;
        std::swap(estado.rascunhos, vazios);
        auto& ex = estado.execucao;  // the lists are empty between records
        ex.ListaErros.Libera();
        ex.ListaRelatorio.Libera();
        ex.ListaObs.Libera();
    }
}

void AparaBufferDeListas() {
    auto& l = ListasGuardadas();
    while (l.Capacidade() > kMaximoBufferDeListas) {
        ListaGuardada& maior = l.cfop.buffer.capacidade > l.ncm.buffer.capacidade ? l.cfop : l.ncm;
        maior = ListaGuardada{};
    }
}

void AparaMemoriaDepoisDoRegistro(EstadoBiblioteca& estado, std::size_t bytes) {
    // Every buffer of a record holds at most a few times what it received
    // (value, report, line, UTF-8, block); 16 KB received stays far below
    // the bound, and what is already held was checked by the record before.
    if (bytes > 16 * 1024)
        AparaMemoria(estado);
    else
        AparaBufferDeListas();
}

std::size_t MemoriaRetida(const EstadoBiblioteca& estado) {
    return ListasGuardadas().Capacidade() + TamanhoDosRascunhos(estado);
}

void EsvaziaListas(EstadoExecucao& ex) {
    ex.ListaErros.clear();
    ex.ListaRelatorio.clear();
    ex.ListaObs.clear();
}

}  // namespace tavro
