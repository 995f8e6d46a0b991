/*
 * Turns an input of record lines, or a spreadsheet's invoices, into a library run and a summary.
 * Gera reads the lines, settles the layout and readies the output folder before anything is
 * written, then Envia hands each line to the run and gathers counts, unsent lines and outcomes in
 * an Envio. Relato bundles that with the grouped messages and warnings for RelataTexto or
 * RelataJson, which also measure the run's three files on disk. The library's message handler
 * points at the terminal only while Envia runs and is cleared on each of its returns.
 */
#include "gerar.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>

#include "caminho.h"
#include "desfechos.h"
#include "formatos.h"
#include "planilha.h"
#include "tavrolib/tavrolib.h"
#include "biblioteca.h"

namespace tavro::cli {
namespace {

namespace fs = std::filesystem;

// Also the threshold for the warning in Gera when a CAT 98/07 output file on disk is larger than
// this.
constexpr std::uintmax_t kLimiteCat9807 =
    TAVROLIB_LIMITE_ARQUIVO_CAT9807;  // bytes per file, the tax authority's 500 KB
// Inputs of this many lines or fewer draw no progress bar.
constexpr std::size_t kLinhasParaProgresso = 5000;

// The code of a record that would take a CAT 98/07 file past its limit.
constexpr std::int32_t kCodigoAlemDoLimite = -93;
// The library's messages, shown as it wrote them.
void TAVRO_CALL MostraNoTerminal(const char* texto) { std::cerr << "tavro: " << ConverteParaUtf8(texto) << '\n'; }

class Progresso {
public:
    Progresso(std::size_t total, bool permitido)
        : total_(total), ativo_(permitido && total > kLinhasParaProgresso && ::isatty(2)) {}
    void Avanca(std::size_t feitos) {
        if (!ativo_) return;
        const int pct = static_cast<int>(feitos * 100 / total_);
        // Redrawn only when the whole percentage changes, so at most 101 times whatever the number
        // of lines.
        if (pct == ultimo_) return;
        ultimo_ = pct;
        // Each of the 25 cells stands for 4%: 1500 of 6000 lines is 25%, six # and 19 blanks.
        const int cheios = pct / 4;
        std::cerr << "\r[" << std::string(static_cast<std::size_t>(cheios), '#')
                  << std::string(static_cast<std::size_t>(25 - cheios), ' ') << "] " << std::setw(3) << pct << "% "
                  << Inteiro(static_cast<long long>(feitos)) << "/" << Inteiro(static_cast<long long>(total_))
                  << std::flush;
    }
    ~Progresso() {
        // Ends the bar's line so later output does not continue on it.
        if (ativo_) std::cerr << '\n';
    }

private:
    std::size_t total_;
    bool ativo_;
    int ultimo_ = -1;
};

std::uintmax_t Tamanho(const fs::path& p) {
    std::error_code ec;
    const auto n = fs::file_size(p, ec);
    // A missing or unreadable file counts as 0 bytes.
    return ec ? 0 : n;
}

// The layout, from the option or from the file, before anything is
// written; nothing when the file mixes both or shows neither (said).
std::optional<Leiaute> LeiauteDoArquivo(const std::vector<Linha>& linhas, const OpcoesGerar& op) {
    // A layout given in the options is used without looking at the lines.
    if (op.leiaute != Leiaute::Ambos) return op.leiaute;

    int linhaA = 0, linhaB = 0;
    std::string tipo;
    std::vector<std::string> campos;
    for (const auto& l : linhas) {
        // Lines that could not be read take no part in the choice.
        if (!l.erro.empty()) continue;
        DivideCampos(l.texto, tipo, campos);
        const Leiaute li = LeiauteImplicito(tipo, static_cast<int>(campos.size()));
        // Only the first line of each layout is kept, for the message; 0 stands for none seen.
        if (li == Leiaute::CAT10207 && linhaA == 0) linhaA = l.numero;
        if (li == Leiaute::CAT9807 && linhaB == 0) linhaB = l.numero;
    }
    if (linhaA != 0 && linhaB != 0) {
        std::cerr << "tavro: " << op.nomeEntrada << " mistura os leiautes: a linha " << linhaA
                  << " é CAT 102/07 e a linha " << linhaB << " é CAT 98/07. Nada foi gravado.\n";
        return std::nullopt;
    }
    if (linhaA == 0 && linhaB == 0) {
        std::cerr << "tavro: não foi possível saber o leiaute de " << op.nomeEntrada
                  << " (nenhum registro 20 a 60); use --leiaute 102 ou --leiaute 98. Nada foi gravado.\n";
        return std::nullopt;
    }
    return linhaA != 0 ? Leiaute::CAT10207 : Leiaute::CAT9807;
}

// The output folder: created when missing, refused when it is a file.
bool PreparaPasta(const OpcoesGerar& op) {
    std::error_code ec;
    const fs::path saida = Caminho(op.saida);
    // A path that exists but is not a folder is refused before anything is created.
    if (fs::exists(saida, ec) && !fs::is_directory(saida, ec)) {
        std::cerr << "tavro: --saida " << op.saida << " é um arquivo, não uma pasta. Nada foi gravado.\n";
        return false;
    }
    // A missing folder is created with its parents; an existing one is used as it is.
    if (!fs::exists(saida, ec) && !fs::create_directories(saida, ec)) {
        std::cerr << "tavro: não foi possível criar a pasta de saída " << op.saida << ": " << ErroDoSistema(ec.value())
                  << ". Nada foi gravado.\n";
        return false;
    }
    return true;
}

// What a run of the file told.
struct Envio {
    std::size_t enviados = 0, rejeitados = 0;
    std::vector<std::string> naoEnviadas;  // lines not sent, and why
    std::vector<Contagem> contagens;       // per type, from the run's counters
    Desfechos desfechos{3};
    double segundos = 0;
    std::int32_t falhasDeEscrita = 0;  // writes to the run's files that failed
};

// Sends every line through a run of its own in the output folder; false
// when the run could not start (said).
bool Envia(const std::vector<Linha>& linhas, Leiaute leiaute, const OpcoesGerar& op, Envio& r) {
    // The handler is set before the run opens, so messages from the opening reach the terminal
    // too, and it is reset on both returns below.
    DefineTratadorMensagem(MostraNoTerminal);
    TavroExecucao* execucao = nullptr;
    char mensagem[1024];
    // The run takes UTF-8 paths, as tavro holds them.
    if (TavroAbreExecucao(op.saida.c_str(), op.listas.c_str(), &execucao, mensagem, sizeof mensagem) != 0) {
        std::cerr << "tavro: " << ConverteParaUtf8(mensagem) << "\ntavro: a execução não pôde começar.\n";
        DefineTratadorMensagem(nullptr);
        return false;
    }
    // Record files carry amounts in the Brazilian form whatever the computer's settings.
    TavroDefineNumeros(execucao, TAVRO_NUMEROS_BRASILEIROS);
    // One outcome object serves every record in turn and is freed only after the counts are read.
    TavroDesfecho* desfecho = TavroCriaDesfecho();
    const std::int32_t numeroDoLeiaute = leiaute == Leiaute::CAT9807 ? TAVRO_CAT9807 : TAVRO_CAT10207;

    const auto inicio = std::chrono::steady_clock::now();
    {
        // Only the text format draws a bar; the inner scope destroys it, ending its line, before
        // the counts are read.
        Progresso progresso(linhas.size(), op.formato == Formato::Texto);
        std::string tipo;
        std::vector<std::string> campos;
        std::vector<const char*> ponteiros;
        for (std::size_t i = 0; i < linhas.size(); ++i) {
            const Linha& l = linhas[i];
            // Advanced before any skip, so skipped lines move the bar too and the last line
            // reaches 100%.
            progresso.Avanca(i + 1);
            if (!l.erro.empty()) {
                // A line that could not be read is listed as not sent and never reaches the
                // library.
                r.naoEnviadas.push_back("linha " + std::to_string(l.numero) + ": " + l.erro);
                continue;
            }
            DivideCampos(l.texto, tipo, campos);
            const int n = static_cast<int>(campos.size());
            const TipoRegistro* t = Procura(tipo, leiaute, n);
            if (t == nullptr) {
                std::string motivo;
                // A known type with the wrong number of fields is told apart from an unknown type,
                // whose text is cut to 20 bytes in the message.
                if (TipoExiste(tipo, leiaute)) {
                    motivo = "o registro " + tipo + " tem " + std::to_string(n) + " campo(s); o leiaute " +
                             std::string(Nome(leiaute)) + " pede " + CamposEsperados(tipo, leiaute);
                } else {
                    motivo = "tipo de registro desconhecido no leiaute " + std::string(Nome(leiaute)) + ": \"" +
                             ConverteParaUtf8(tipo.substr(0, 20)) + "\"";
                }
                r.naoEnviadas.push_back("linha " + std::to_string(l.numero) + ": " + motivo);
                continue;
            }
            // The pointers point into campos and stay valid only until its next DivideCampos; a
            // type 90 record goes with none.
            ponteiros.clear();
            // A trailer's fields (an output file fed back) are computed by the library.
            if (t->tipo != "90")
                for (const auto& c : campos) ponteiros.push_back(c.c_str());
            // Counted before the call, so enviados includes the records the library rejected.
            ++r.enviados;
            // A nonzero result counts as a rejection; the outcome is recorded for every sent
            // record either way.
            if (TavroEnviaRegistro(execucao, numeroDoLeiaute, std::stoi(std::string(t->tipo)), ponteiros.data(),
                                   static_cast<std::int32_t>(ponteiros.size()), desfecho) != 0)
                ++r.rejeitados;
            r.desfechos.Registro(t->tipo, desfecho);
        }
    }
    // The type list comes from tipos.inc, each TAVRO_TIPO entry becoming one number; the counts
    // are read while the run is still open.
    for (const int tipo : {
#define TAVRO_TIPO(t) t,
#include "tipos.inc"
#undef TAVRO_TIPO
         }) {
        TavroContagem c{};
        // Only types with at least one record of any kind are kept.
        if (TavroContagemDoTipo(execucao, tipo, &c) == 0 && c.aceitos + c.com_observacoes + c.rejeitados > 0)
            r.contagens.push_back({std::to_string(tipo), c.aceitos, c.com_observacoes, c.rejeitados});
    }
    TavroLiberaDesfecho(desfecho);
    // A file the library could not write makes the run fail.
    r.falhasDeEscrita = std::max(TavroTerminaExecucao(execucao), 0);
    TavroFechaExecucao(execucao);
    DefineTratadorMensagem(nullptr);
    // The time covers the sending, the counting and the end of the run.
    r.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    if (r.falhasDeEscrita > 0)
        std::cerr << "tavro: a biblioteca não conseguiu gravar " << r.falhasDeEscrita
                  << " vez(es) nos arquivos da execução (veja as mensagens acima).\n";
    return true;
}

}  // namespace

namespace {

// The run's three files, only named and measured here: what became of
// each record came from its outcome.
struct Arquivo {
    const char* chave;   // in the JSON summary
    const char* rotulo;  // in the text summary
    const char* nome;
};
// The output file must stay first: Gera measures kArquivos[0] against the CAT 98/07 limit.
constexpr Arquivo kArquivos[] = {{"saida", "Arquivo de saída:  ", "VIZorudude.txt"},
                                 {"erros", "Arquivo de erros:  ", "erro_VIZorudude.txt"},
                                 {"log", "Estatísticas:      ", "log_VIZorudude.txt"}};

// What the summary tells.
struct Relato {
    // References to the caller's lines and Envio: a Relato must not outlive them.
    const std::vector<Linha>& linhas;
    Leiaute leiaute;
    const Envio& envio;
    std::vector<Agrupada> mensagens;
    std::vector<std::string> avisos;
    int status;
};

void RelataJson(const Relato& r, const OpcoesGerar& op, std::ostream& out) {
    const fs::path dir = Caminho(op.saida);
    // The JSON is written by hand: texts go through Json, numbers and seconds as the stream prints
    // them.
    out << "{\"leiaute\":" << Json(Nome(r.leiaute)) << ",\"entrada\":" << Json(op.nomeEntrada)
        << ",\"linhas\":" << r.linhas.size() << ",\"enviados\":" << r.envio.enviados
        << ",\"segundos\":" << r.envio.segundos << ",\"registros\":{";
    for (std::size_t i = 0; i < r.envio.contagens.size(); ++i) {
        const auto& c = r.envio.contagens[i];
        out << (i ? "," : "") << Json(c.tipo) << ":{\"aceitos\":" << c.ok << ",\"com_obs\":" << c.obs
            << ",\"rejeitados\":" << c.erros << "}";
    }
    out << "},\"mensagens\":[";
    for (std::size_t i = 0; i < r.mensagens.size(); ++i) {
        const auto& m = r.mensagens[i];
        out << (i ? "," : "") << "{\"registro\":" << Json(m.registro) << ",\"tipo\":" << Json(m.tipo)
            << ",\"mensagem\":" << Json(m.texto) << ",\"quantidade\":" << m.quantidade << "}";
    }
    out << "],\"nao_enviadas\":[";
    for (std::size_t i = 0; i < r.envio.naoEnviadas.size(); ++i) out << (i ? "," : "") << Json(r.envio.naoEnviadas[i]);
    out << "],\"avisos\":[";
    for (std::size_t i = 0; i < r.avisos.size(); ++i) out << (i ? "," : "") << Json(r.avisos[i]);
    out << "],\"arquivos\":{";
    for (std::size_t i = 0; i < std::size(kArquivos); ++i) {
        const fs::path caminho = dir / kArquivos[i].nome;
        out << (i ? "," : "") << Json(kArquivos[i].chave) << ":{\"caminho\":" << Json(Utf8(caminho)) << ",\"bytes\":";
        // A file the run did not create is reported with bytes null.
        if (fs::exists(caminho))
            out << Tamanho(caminho);
        else
            out << "null";
        out << "}";
    }
    out << "},\"status\":" << r.status << "}\n";
}

void RelataTexto(const Relato& r, const OpcoesGerar& op, std::ostream& out) {
    const fs::path dir = Caminho(op.saida);
    out << "Leiaute " << Nome(r.leiaute) << ": " << Inteiro(static_cast<long long>(r.envio.enviados))
        << " registro(s) enviados de " << Inteiro(static_cast<long long>(r.linhas.size())) << " linha(s) de "
        << op.nomeEntrada;
    // The rate shows only with 1000 or more records sent: 5000 records in 2.5 s give 2,50 s and
    // 2.000 registros/s.
    if (r.envio.segundos > 0 && r.envio.enviados >= 1000)
        out << " em " << Decimal(r.envio.segundos, 2) << " s ("
            << Inteiro(static_cast<long long>(static_cast<double>(r.envio.enviados) / r.envio.segundos))
            << " registros/s)";
    out << "\n\n";
    out << "Registro  Aceitos  Com obs.  Rejeitados\n";
    long tOk = 0, tObs = 0, tErr = 0;
    for (const auto& c : r.envio.contagens) {
        out << std::left << std::setw(8) << c.tipo << std::right << std::setw(9) << Inteiro(c.ok) << std::setw(10)
            << Inteiro(c.obs) << std::setw(12) << Inteiro(c.erros) << '\n';
        tOk += c.ok, tObs += c.obs, tErr += c.erros;
    }
    // The totals row adds the per-type counts above it.
    out << std::left << std::setw(8) << "Total" << std::right << std::setw(9) << Inteiro(tOk) << std::setw(10)
        << Inteiro(tObs) << std::setw(12) << Inteiro(tErr) << "\n\n";

    auto descreve = [&](const char* rotulo, const fs::path& p) {
        out << rotulo << Utf8(p);
        if (fs::exists(p))
            out << " (" << Inteiro(static_cast<long long>(Tamanho(p))) << " bytes)\n";
        else
            out << " (não criado)\n";
    };
    for (const Arquivo& a : kArquivos) descreve(a.rotulo, dir / a.nome);

    for (const auto& a : r.avisos) out << "\nATENÇÃO: " << a << ".\n";
    if (!r.envio.naoEnviadas.empty()) {
        out << "\nLinhas não enviadas (" << Inteiro(static_cast<long long>(r.envio.naoEnviadas.size())) << "):\n";
        // A spreadsheet's every problem, to be mended there.
        const std::size_t mostradas = op.planilha ? r.envio.naoEnviadas.size() : 10;
        for (std::size_t i = 0; i < r.envio.naoEnviadas.size() && i < mostradas; ++i)
            out << "  " << r.envio.naoEnviadas[i] << '\n';
        if (r.envio.naoEnviadas.size() > mostradas) out << "  ...\n";
    }
    if (!r.mensagens.empty()) {
        // What the error file says, message by message: the order observation
        // of the second and later invoices is an observation, not an error.
        out << "\nMensagens (erro: o registro não foi gravado; obs.: gravado, com observação):\n";
        // At most 15 grouped messages are listed, then an ellipsis.
        for (std::size_t i = 0; i < r.mensagens.size() && i < 15; ++i) {
            const auto& m = r.mensagens[i];
            // Any type other than erro shows as obs.; a message with no record belongs to the run
            // as a whole.
            out << "  " << (m.tipo == "erro" ? "erro" : "obs.") << "  "
                << (m.registro.empty() ? std::string("execução") : "registro " + m.registro) << "  " << m.texto << ": "
                << Inteiro(m.quantidade) << '\n';
        }
        if (r.mensagens.size() > 15) out << "  ...\n";
    }
    if (!r.envio.desfechos.primeiros.empty()) {
        out << "\nPrimeiros registros rejeitados:\n";
        for (const auto& rejeitado : r.envio.desfechos.primeiros) {
            // A rejected record with no title is shown as a check of the file.
            out << "  " << (rejeitado.titulo.empty() ? std::string("Verificação do arquivo") : rejeitado.titulo)
                << '\n';
            for (const auto& e : rejeitado.erros) out << "    " << e << '\n';
        }
    }
}

}  // namespace

int Gera(std::string_view bytes, const OpcoesGerar& op, std::ostream& out) {
    // Read the input: a record file's lines, or a spreadsheet's invoices
    // as such lines (those refused, and why, are not sent).
    Codificacoes vistas;
    std::vector<Linha> linhas;
    Envio envio;
    std::optional<Leiaute> leiaute;
    if (op.planilha) {
        // A spreadsheet always gives CAT 98/07 and its refusals go straight to the unsent list;
        // vistas stays empty, so the encoding warning never applies to it.
        if (!LinhasDaPlanilha(bytes, op.nomeEntrada, linhas, envio.naoEnviadas)) return 2;
        leiaute = Leiaute::CAT9807;
    } else {
        // vistas collects the line numbers read as UTF-8 and as Windows-1252.
        linhas = DivideLinhas(bytes, op.codificacao, &vistas);
        leiaute = LeiauteDoArquivo(linhas, op);
    }
    // An unknown layout returns 2 before the folder is touched.
    if (!leiaute) return 2;
    // Prepare the folder.
    if (!PreparaPasta(op)) return 2;
    std::vector<std::string> avisos;
    if (!vistas.utf8.empty() && !vistas.cp1252.empty()) {
        auto primeiras = [](const std::vector<int>& v) {
            std::string r;
            for (std::size_t i = 0; i < v.size() && i < 3; ++i) r += (i ? ", " : "") + std::to_string(v[i]);
            return r + (v.size() > 3 ? ", ..." : "");
        };
        avisos.push_back(op.nomeEntrada + " mistura codificações: linhas lidas como UTF-8 (" + primeiras(vistas.utf8) +
                         ") e como Windows-1252 (" + primeiras(vistas.cp1252) + ")");
    }

    // Send.
    if (!Envia(linhas, *leiaute, op, envio)) return 2;
    // Write failures outrank everything and give 2; otherwise 0 only when nothing was rejected or
    // left unsent, else 1.
    const int status = envio.falhasDeEscrita > 0 ? 2 : envio.rejeitados == 0 && envio.naoEnviadas.empty() ? 0 : 1;

    // Report.
    if (op.formato == Formato::Silencioso) {
        // Quiet mode prints only the warnings and the unsent lines, on standard error; the size
        // check below is skipped.
        for (const auto& a : avisos) std::cerr << "tavro: ATENÇÃO: " << a << ".\n";
        for (const auto& n : envio.naoEnviadas) std::cerr << "tavro: " << n << '\n';
        return status;
    }
    Relato relato{linhas, *leiaute, envio, envio.desfechos.Mensagens(), std::move(avisos), status};
    // The library keeps a CAT 98/07 file within the tax authority's limit
    // and rejects the records beyond it ("-93"); a file over it came from
    // elsewhere (an older library, a file that was there).
    long alemDoLimite = 0;
    // The quantities of every message with code -93 are summed into the number of records beyond
    // the limit.
    for (const auto& m : relato.mensagens)
        if (m.codigo == kCodigoAlemDoLimite) alemDoLimite += m.quantidade;
    // The size of an existing CAT 98/07 output file is checked too, so the warning can appear with
    // a count of 0.
    if (alemDoLimite > 0 ||
        (*leiaute == Leiaute::CAT9807 && Tamanho(Caminho(op.saida) / kArquivos[0].nome) > kLimiteCat9807))
        relato.avisos.push_back(Inteiro(alemDoLimite) + " registro(s) não couberam no limite de " +
                                Inteiro(static_cast<long long>(kLimiteCat9807)) +
                                " bytes por arquivo do leiaute CAT 98/07. Divida os registros em mais de um arquivo");
    // Any format other than JSON, Csv included, gets the text summary.
    if (op.formato == Formato::Json)
        RelataJson(relato, op, out);
    else
        RelataTexto(relato, op, out);
    return status;
}

}  // namespace tavro::cli
