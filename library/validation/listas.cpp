#include "listas.h"

#include <cstring>

#include "validadores.h"

namespace tavro {
namespace {

constexpr char kFimDeDados = 26;

// The rule itself, for any list: walks the lines one by one.
bool ContemLinhaPorLinha(std::string_view dados, std::string_view valor, std::size_t largura, bool pula) {
    const char* p = dados.data();
    const char* fim = p + dados.size();
    if (const void* z = std::memchr(p, kFimDeDados, dados.size())) fim = static_cast<const char*>(z);
    bool primeira = true;
    while (p < fim) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(fim - p)));
        const char* fimLinha = nl != nullptr ? nl : fim;
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(fimLinha - p)));
        const std::string_view texto(p, static_cast<std::size_t>((cr != nullptr ? cr : fimLinha) - p));
        if (!(primeira && pula) && texto.substr(0, largura) == valor) return true;
        primeira = false;
        if (nl == nullptr) break;
        p = nl + 1;
    }
    return false;
}

// The real lists are sorted: a code is looked up by bisection over the
// lines first. Only a hit is trusted, once checked exactly (a line start
// after the header, the whole key, no byte 26 before it); a miss, which an
// unsorted list may also give, goes to the full scan, so every answer is the
// full scan's.
bool AchaPorBisseccao(std::string_view dados, std::string_view valor, std::size_t largura, bool pula, bool semFim) {
    if (dados.empty()) return false;
    const char* base = dados.data();
    std::size_t lo = 0, hi = dados.size();
    if (pula) {
        const void* nl = std::memchr(base, '\n', dados.size());
        if (nl == nullptr) return false;
        lo = static_cast<std::size_t>(static_cast<const char*>(nl) - base) + 1;
    }
    const std::size_t primeira = lo;
    while (lo < hi) {
        // The line that holds the middle byte, from its start.
        std::size_t inicio = lo + (hi - lo) / 2;
        while (inicio > lo && base[inicio - 1] != '\n') --inicio;
        const void* nl = std::memchr(base + inicio, '\n', dados.size() - inicio);
        const std::size_t fim =
            nl != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nl) - base) : dados.size();
        std::string_view texto(base + inicio, fim - inicio);
        if (const auto cr = texto.find('\r'); cr != std::string_view::npos) texto = texto.substr(0, cr);
        const int c = texto.substr(0, largura).compare(valor);
        if (c == 0) return inicio >= primeira && (semFim || std::memchr(base, kFimDeDados, inicio) == nullptr);
        if (c < 0)
            lo = fim + 1;
        else
            hi = inicio;
    }
    return false;
}

}  // namespace

bool ListaOrdenada(std::string_view dados, std::size_t largura, bool pula) {
    std::string_view anterior;
    bool primeira = true, temAnterior = false;
    for (std::size_t i = 0; i < dados.size();) {
        std::size_t fim = dados.find('\n', i);
        if (fim == std::string_view::npos) fim = dados.size();
        std::string_view texto = dados.substr(i, fim - i);
        if (const auto cr = texto.find('\r'); cr != std::string_view::npos) texto = texto.substr(0, cr);
        if (texto.find(kFimDeDados) != std::string_view::npos) return false;  // the caller cuts there first
        if (!(primeira && pula)) {
            const std::string_view chave = texto.substr(0, largura);
            if (temAnterior && chave < anterior) return false;
            anterior = chave;
            temAnterior = true;
        }
        primeira = false;
        i = fim + 1;
    }
    return true;
}

bool ListaContem(std::string_view dados, std::string_view valor, std::size_t largura, bool pula, bool semFim,
                 bool ordenada) {
    if (valor.size() > largura) return false;
    const bool simples = valor.find_first_of(std::string_view("\r\n\x1a", 3)) == std::string_view::npos;
    if (simples) {
        if (AchaPorBisseccao(dados, valor, largura, pula, semFim)) return true;
        // Over lines in order of their keys the bisection misses only what
        // is not there.
        if (ordenada && semFim) return false;
    }
    return ContemLinhaPorLinha(dados, valor, largura, pula);
}

bool ArquivoDeCodigosContem(const FonteLista& lista, std::string_view valor, std::size_t largura, bool pula) {
    ListaGuardada& g = lista.guardada;
    if (!lista.lida) {
        const bool naPasta = lista.pasta != plataforma::kSemArquivo;
        const std::string nome(lista.nome);
        const auto agora = naPasta                 ? lista.so.VersaoNaPasta(lista.pasta, nome)
                           : lista.caminho.empty() ? std::nullopt
                                                   : lista.so.VersaoDe(lista.caminho);
        if (!agora) {
            g.versao.reset();
            return false;
        }
        if (!g.versao || *g.versao != *agora || g.caminho != lista.caminho) {
            plataforma::VersaoArquivo lida;
            g.versao.reset();
            const bool leu = naPasta ? lista.so.LeNaPasta(lista.pasta, nome, g.buffer, &lida)
                                     : lista.so.LeArquivo(lista.caminho, g.buffer, &lida);
            if (!leu) return false;
            g.caminho = lista.caminho;
            g.versao = lida;
            g.dados = FimDosDados(g.buffer);
            g.ordenada.reset();
        }
    }
    const std::string_view dados = g.buffer.Conteudo().substr(0, g.dados);
    // Whether the lines are in the order of their keys: once per reading.
    if (!g.ordenada) g.ordenada = ListaOrdenada(dados, largura, pula);
    return ListaContem(dados, valor, largura, pula, true, *g.ordenada);
}

std::size_t FimDosDados(const plataforma::Buffer& lista) {
    const void* fim = std::memchr(lista.dados.get(), kFimDeDados, lista.tamanho);
    return fim != nullptr ? static_cast<std::size_t>(static_cast<const char*>(fim) - lista.dados.get()) : lista.tamanho;
}

bool CFOPValido(std::string_view v, const FonteLista& lista) { return ArquivoDeCodigosContem(lista, v, 4, true); }
bool NCMValido(std::string_view v, const FonteLista& lista) { return ArquivoDeCodigosContem(lista, v, 8, false); }

}  // namespace tavro
