// Fuzz target of the runs a host holds: any sequence of opening two runs,
// sending them any record (known or not, any count of fields, any bytes,
// NULLs), reading the outcomes and the counters, closing them, and the
// checker on any bytes. After every call: results are 0, -1 or -2; -2 wrote
// nothing; an accepted record added exactly one line and its outcome says
// accepted; a refused one added none; every message names a field of the
// record or none; the counters are the outcomes seen.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tavrolib/tavrolib.h"

namespace fs = std::filesystem;

namespace {

struct Registro {
    int tipo, leiaute, campos;
};
// Every record export, from the export list.
constexpr Registro kRegistros[] = {
#define TAVRO_REGISTRO(nome, tipo, cat, n) {tipo, cat == 10207 ? TAVRO_CAT10207 : TAVRO_CAT9807, n},
#include "registros.inc"
#undef TAVRO_REGISTRO
};

void Falha(const char* oque, long detalhe = 0) {
    std::fprintf(stderr, "INVARIANTE: %s %ld\n", oque, detalhe);
    std::abort();
}

// Reads the input a piece at a time; past its end, zeros.
class Leitor {
public:
    Leitor(const std::uint8_t* d, std::size_t n) : d_(d), n_(n) {}
    bool Fim() const { return i_ >= n_; }
    std::uint8_t Byte() { return i_ < n_ ? d_[i_++] : 0; }
    // A text of up to 254 bytes (no NUL inside, as a C string holds), or NULL (255).
    const char* Texto(std::deque<std::string>& guardados) {
        const std::uint8_t n = Byte();
        if (n == 255) return nullptr;
        std::string t;
        for (std::uint8_t k = 0; k < n && !Fim(); ++k) {
            const char c = static_cast<char>(Byte());
            t.push_back(c == '\0' ? ' ' : c);
        }
        return guardados.emplace_back(std::move(t)).c_str();
    }

private:
    const std::uint8_t* d_;
    std::size_t n_, i_ = 0;
};

std::size_t Linhas(const fs::path& arquivo) {
    std::ifstream f(arquivo, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    const std::string t = s.str();
    std::size_t n = 0;
    for (std::size_t p = 0; (p = t.find("\r\n", p)) != std::string::npos; p += 2) ++n;
    return n;
}

struct Aberta {
    TavroExecucao* execucao = nullptr;
    std::array<std::int32_t, 100> aceitos{}, rejeitados{};  // by type
};

const fs::path& Raiz() {
    static const fs::path raiz = [] {
        char modelo[] = "/tmp/tavro-fuzz-execucoes-XXXXXX";
        const fs::path r = ::mkdtemp(modelo);
        for (const char* n : {"a", "b", "listas"}) fs::create_directories(r / n);
        for (const char* n : {"cfop.res", "ncm.res"})
            fs::copy_file(fs::path(TAVRO_DADOS) / n, r / "listas" / n, fs::copy_options::overwrite_existing);
        return r;
    }();
    return raiz;
}

void TAVRO_CALL Calado(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    DefineTratadorMensagem(Calado);
    const fs::path& raiz = Raiz();
    const fs::path pastas[2] = {raiz / "a", raiz / "b"};
    for (const auto& p : pastas)
        for (const auto& e : fs::directory_iterator(p)) fs::remove_all(e.path());
    const std::string listas = (raiz / "listas").string();
    Aberta abertas[2];
    TavroDesfecho* d = TavroCriaDesfecho();
    Leitor in(dados, tamanho);
    std::deque<std::string> guardados;  // a deque: the texts never move while the record is sent
    while (!in.Fim()) {
        const std::uint8_t op = in.Byte() % 6;
        const int k = in.Byte() % 2;
        Aberta& a = abertas[k];
        const fs::path saida = pastas[k] / "VIZorudude.txt";
        guardados.clear();
        if (op == 0 && a.execucao == nullptr) {
            char msg[64];
            const std::int32_t r = TavroAbreExecucao(pastas[k].c_str(), listas.c_str(), &a.execucao, msg, sizeof msg);
            if (r != 0 && r != -1) Falha("open's result", r);
            if ((r == 0) != (a.execucao != nullptr)) Falha("open's handle");
            a.aceitos.fill(0);
            a.rejeitados.fill(0);
        } else if (op == 1 && a.execucao != nullptr) {
            const std::uint8_t escolha = in.Byte();
            Registro reg = kRegistros[escolha % std::size(kRegistros)];
            if (escolha >= 200) reg = {static_cast<int>(in.Byte()), static_cast<int>(in.Byte()), reg.campos};
            int quantidade = reg.campos;
            if (in.Byte() % 16 == 0) quantidade = in.Byte() % 40;
            std::vector<const char*> campos;
            for (int i = 0; i < quantidade; ++i) campos.push_back(in.Texto(guardados));
            const std::size_t antes = Linhas(saida);
            const std::int32_t r = TavroEnviaRegistro(a.execucao, reg.leiaute, reg.tipo, campos.data(), quantidade, d);
            const std::size_t depois = Linhas(saida);
            if (r != 0 && r != -1 && r != -2) Falha("record's result", r);
            if (r == 0 && depois != antes + 1) Falha("an accepted record's line", static_cast<long>(depois - antes));
            if (r != 0 && depois != antes) Falha("a refused record wrote", r);
            if ((r == 0) != (TavroDesfechoAceito(d) == 1)) Falha("the outcome's verdict", r);
            for (std::int32_t i = 0; i < TavroDesfechoQuantidade(d); ++i) {
                TavroMensagem m{};
                if (TavroDesfechoMensagem(d, i, &m) != 0 || m.texto == nullptr || m.rotulo == nullptr)
                    Falha("a message unread", i);
                if (m.campo < 0 || m.campo > quantidade) Falha("a message's field", m.campo);
            }
            if (r != -2 && reg.tipo >= 10 && reg.tipo < 100) (r == 0 ? a.aceitos : a.rejeitados)[reg.tipo]++;
        } else if (op == 2 && a.execucao != nullptr) {
            TavroFechaExecucao(a.execucao);
            a.execucao = nullptr;
        } else if (op == 3 && a.execucao != nullptr) {
            for (const int tipo : {10, 20, 21, 22, 30, 40, 50, 60, 90}) {
                TavroContagem c{};
                if (TavroContagemDoTipo(a.execucao, tipo, &c) != 0) Falha("counters", tipo);
                if (c.aceitos != a.aceitos[tipo] || c.rejeitados != a.rejeitados[tipo]) Falha("counters of type", tipo);
            }
        } else if (op == 4) {
            const std::uint8_t n = in.Byte();
            std::string bytes;
            for (std::uint8_t i = 0; i < n && !in.Fim(); ++i) bytes.push_back(static_cast<char>(in.Byte()));
            TavroConferencia* c = TavroConfereBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()), nullptr);
            if (c == nullptr) Falha("the checker on bytes");
            for (std::int32_t i = 0; i < TavroConferenciaQuantidade(c); ++i) {
                TavroAchado f{};
                if (TavroConferenciaAchado(c, i, &f) != 0 || f.linha < 1 || f.mensagem == nullptr)
                    Falha("a finding", i);
            }
            TavroLiberaConferencia(c);
        } else if (op == 5) {
            // Calls a host may get wrong: -2, nothing written.
            if (TavroEnviaRegistro(nullptr, TAVRO_CAT9807, 22, nullptr, 0, d) != -2) Falha("a NULL run");
        }
    }
    for (auto& a : abertas)
        if (a.execucao != nullptr) TavroFechaExecucao(a.execucao);
    TavroLiberaDesfecho(d);
    return 0;
}
