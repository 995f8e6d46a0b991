/*
 * Checks a file by reading its source twice. ConfereFonte's first pass finds the layout, the
 * file's size and the summary, taking the CNPJ and period from the first record 10. The second
 * pass hands each line to Conferencia. There each line is converted to Windows-1252 and checked
 * for byte faults, record order, field form and the record's rules, and trailer fields are checked
 * against values computed from ctx_. Each line's findings are sorted by field and handed on.
 * Termina adds the findings that only the whole file shows: byte-fault totals beyond the cap and
 * missing mandatory types. LinhaDoRelatorio turns a finding into one tab-separated report line.
 */
#include "conferencia.h"

#include "formas.h"
#include "linhas.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "catalogo/catalogo.h"
#include "core/vocabulario.h"
#include "core/numero.h"
#include "core/pipeline.h"
#include "core/trailer.h"
#include "text/cp1252.h"
#include "text/filtros.h"
#include "text/texto.h"
#include "text/utf8.h"

namespace tavro {
namespace {

// The line in Windows-1252; what does not convert becomes "?". `falha`:
// the offset of the first byte that did not, if any.
void ParaCp1252(std::string_view t, std::string& r, std::optional<std::size_t>& falha) {
    // Converts up to the first bad byte and puts "?" for it. Conversion resumes one byte later,
    // with `visto` keeping offsets relative to the whole line. For "ab\xFFc" the first failure is
    // at offset 2, so `falha` is 2 and conversion goes on at "c". Only the first failure's offset
    // is kept.
    r.clear();
    for (std::size_t visto = 0;;) {
        std::size_t pos = 0;
        if (ConverteDeUtf8(t, r, &pos)) return;
        if (!falha) falha = visto + pos;
        r.push_back('?');
        t.remove_prefix(pos + 1);
        visto += pos + 1;
    }
}

// The byte findings that may repeat on every line, each reported on its
// first lines only.
enum class FalhaDeBytes : std::uint8_t { SemFim, LF, CR, Vazia, Utf8, SemEquivalente, Quantas };
// Indexed by FalhaDeBytes, so the order must match that enum.
constexpr std::string_view kFalhasDeBytes[] = {
    "Linha sem CR LF no fim",        "Linha terminada em LF sem CR",
    "Linha terminada em CR sem LF",  "Linha vazia",
    "Sequência inválida em UTF-8"_w, "Caractere sem equivalente em Windows-1252"_w,
};

class Conferencia {
public:
    Conferencia(const FonteLista* cfop, const FonteLista* ncm, Leiaute leiaute, std::uint64_t tamanho,
                const std::function<void(const Achado&)>& achou)
        : ctx_{nota_, registros_, soma_, periodo_, cfop, ncm}, leiaute_(leiaute), tamanho_(tamanho), achou_(achou) {}

    void Linha(std::string_view conteudo, FimDeLinha fim, std::uint64_t inicio, std::uint64_t depois,
               std::uint64_t cortados) {
        // numero_ is the 1-based line number. Each line's findings and type start empty.
        ++numero_;
        achados_.clear();
        tipo_.clear();
        // `cortados` counts the bytes beyond what was handed over. The message gives the line's
        // full length, for example 2147483648 for a 2 GB line with no line break.
        if (cortados > 0)
            Acha(Natureza::Arquivo, "Linha de " + std::to_string(conteudo.size() + cortados) +
                                        " bytes: conferidos os primeiros " + std::to_string(kMaximoDaLinha));
        if (numero_ == 1) {
            if (conteudo.starts_with(kMarca)) {
                conteudo.remove_prefix(kMarca.size());
                marca_ = true;
                if (conteudo.empty() && fim == FimDeLinha::Nenhum) {
                    numero_ = 0;  // the mark alone: a file of no lines
                    return;
                }
            } else {
                Acha(Natureza::Arquivo, "Arquivo sem a marca de ordem de bytes do UTF-8 (EF BB BF) no início"_w);
            }
        }
        if (fim == FimDeLinha::Nenhum) Bytes(FalhaDeBytes::SemFim);
        if (fim == FimDeLinha::LF) Bytes(FalhaDeBytes::LF);
        if (fim == FimDeLinha::CR) Bytes(FalhaDeBytes::CR);
        if (conteudo.empty()) Bytes(FalhaDeBytes::Vazia);
        std::optional<std::size_t> erro;
        ParaCp1252(conteudo, texto_, erro);
        if (erro) {
            // The byte number is 1-based. An invalid UTF-8 sequence and a valid character with no
            // Windows-1252 equivalent are told apart.
            const bool valido = EhUtf8Valido(conteudo);
            Bytes(valido ? FalhaDeBytes::SemEquivalente : FalhaDeBytes::Utf8,
                  " no byte " + std::to_string(*erro + 1) + " da linha");
        }
        // Reported once, on the line whose span crosses the limit (inicio ≤ limit < depois). The
        // message gives the file's total size from the first pass.
        if (leiaute_ == Leiaute::CAT9807 && inicio <= kLimiteArquivoCat9807 && kLimiteArquivoCat9807 < depois)
            Acha(Natureza::Arquivo, "Arquivo acima de 500.000 bytes: " + std::to_string(tamanho_) +
                                        " bytes, o limite do leiaute CAT 98/07");
        // An empty line holds no record, so only its byte findings are reported.
        if (!conteudo.empty()) ConfereRegistro();
        // A stable sort by field keeps each field's findings in the order they were made;
        // record-wide findings (field 0) come first.
        std::stable_sort(achados_.begin(), achados_.end(),
                         [](const Achado& a, const Achado& b) { return a.campo < b.campo; });
        for (const Achado& a : achados_) achou_(a);
    }

    // What only the whole file tells: the byte findings beyond the first
    // lines, counted; the mandatory types, at the last line.
    void Termina() {
        achados_.clear();
        tipo_.clear();
        if (numero_ == 0) {
            numero_ = 1;  // an empty file: its findings go to line 1
            if (!marca_)
                Acha(Natureza::Arquivo, "Arquivo sem a marca de ordem de bytes do UTF-8 (EF BB BF) no início"_w);
        }
        for (std::size_t k = 0; k < static_cast<std::size_t>(FalhaDeBytes::Quantas); ++k) {
            // Only kinds seen more often than the cap get a total. It goes on the last line where
            // that kind was seen.
            if (contagem_[k] <= kMaximoPorFalhaDeBytes) continue;
            achados_.push_back({ultimaLinha_[k], "", 0, "", Natureza::Arquivo,
                                std::string(kFalhasDeBytes[k]) + ": " + std::to_string(contagem_[k]) +
                                    " linhas no arquivo, relatadas as " + std::to_string(kMaximoPorFalhaDeBytes) +
                                    " primeiras"});
        }
        const auto obrigatorios = TiposObrigatorios();
        // A mandatory type never counted gets a finding on the last line. Its code comes from the
        // type's two digits: "90" gives 90. A record with a wrong field count still counts (see
        // ConfereRegistro).
        for (int i = 0; i < kNumTipos; ++i)
            if (obrigatorios[static_cast<std::size_t>(i)] && registros_[static_cast<std::size_t>(i)].OK == 0)
                achados_.push_back({numero_, kTipos[i], 0, "", Natureza::Registro, MensagemObrigatorio(i),
                                    TAVRO_CODIGO_TIPO_AUSENTE((kTipos[i][0] - '0') * 10 + (kTipos[i][1] - '0'))});
        for (const Achado& a : achados_) achou_(a);
    }

private:
    // Counts every occurrence and records its line, but only the first kMaximoPorFalhaDeBytes
    // become findings.
    void Bytes(FalhaDeBytes f, std::string_view detalhe = {}) {
        const auto k = static_cast<std::size_t>(f);
        ultimaLinha_[k] = numero_;
        if (++contagem_[k] <= kMaximoPorFalhaDeBytes)
            Acha(Natureza::Arquivo, std::string(kFalhasDeBytes[k]).append(detalhe));
    }

    // Up to the first '|'; the whole line when there is none.
    std::string_view Tipo() const { return std::string_view(texto_).substr(0, texto_.find('|')); }

    // The fields after the type, as views of the line.
    void Divide() {
        // "20|a||b" gives "a", "", "b". A line with no '|' has no fields.
        campos_.clear();
        std::string_view resto = texto_;
        for (std::size_t barra = resto.find('|'); barra != std::string_view::npos; barra = resto.find('|')) {
            resto.remove_prefix(barra + 1);
            campos_.push_back(resto.substr(0, resto.find('|')));
        }
    }

    void ConfereRegistro() {
        const std::string_view tipo = Tipo();
        Divide();
        const std::size_t n = campos_.size();
        const DefRegistro* def = DefDe(tipo, leiaute_);
        if (def == nullptr) {
            // An unknown type is named as belonging to the other layout when that layout has it.
            const Leiaute outro = leiaute_ == Leiaute::CAT9807 ? Leiaute::CAT10207 : Leiaute::CAT9807;
            if (DefDe(tipo, outro) != nullptr) {
                // A record of the other layout: named so, its fields not
                // read against a layout they do not follow.
                tipo_ = tipo;
                Acha(Natureza::Leiaute, std::string(kMensagemOutroLeiaute.texto).append(NomeDoLeiaute(leiaute_)), 0,
                     nullptr, nullptr, kMensagemOutroLeiaute.codigo);
            } else {
                // The type column holds known types only; this one is in the message.
                Acha(Natureza::Leiaute, "Tipo de registro desconhecido :: " + Eco(tipo));
            }
            // A leading unknown record still uses up the first place, so a record 10 right after
            // it is reported as out of place.
            primeiro_ = false;
            return;
        }
        tipo_ = tipo;
        // Order is checked before the field count, so a misplaced record is reported even when its
        // fields do not fit.
        ConfereOrdem(*def);
        const int indice = IndiceRegistro(tipo_);
        // On a wrong count no field is read. An invoice-opening record still resets the invoice
        // state, and the record still counts toward its type, so later order checks and the
        // mandatory-type check go on as if it were present.
        if (n != def->campos.size()) {
            Acha(Natureza::Leiaute,
                 std::string("Quantidade de campos diferente da do leiaute ")
                     .append(NomeDoLeiaute(leiaute_))
                     .append(": esperados " + std::to_string(def->campos.size()) + " :: " + std::to_string(n)));
            if (def->naNota == NaNota::Abre) nota_ = EstadoNF{};
            ++registros_[static_cast<std::size_t>(indice)].OK;
            return;
        }
        for (std::size_t i = 0; i < n; ++i) ConfereCampo(def->campos[i], static_cast<int>(i) + 1, campos_[i]);
        const Valores v(campos_, n, ctx_);
        AplicaVerificacoes(*def, v, [&](int campo, const Mensagem& mensagem, std::string_view valor, bool) {
            Acha(Natureza::Registro, std::string(mensagem.texto).append(Eco(valor)), campo, def, nullptr,
                 mensagem.codigo);
        });
        // An invoice issued outside the file's period: refused in CAT 98/07,
        // only told in CAT 102/07, as the writer does.
        if (EmissaoForaDoPeriodo(*def, v))
            Acha(Natureza::Registro,
                 def->leiaute == Leiaute::CAT9807
                     ? std::string(kMensagemForaDoPeriodo.texto).append(DescrevePeriodo(*periodo_))
                     : std::string(kObservacaoForaDoPeriodo.texto),
                 def->campoEmissao, def, nullptr,
                 def->leiaute == Leiaute::CAT9807 ? kMensagemForaDoPeriodo.codigo : kObservacaoForaDoPeriodo.codigo);
        // Computed values are compared by position, only as far as the shorter of the line and the
        // computed list.
        if (def->calculaValores != nullptr) {
            const std::vector<std::string> esperados = def->calculaValores(ctx_);
            for (std::size_t i = 0; i < n && i < esperados.size(); ++i)
                if (campos_[i] != esperados[i])
                    Acha(Natureza::Trailer,
                         std::string("Difere do que o arquivo contém: esperado "_w) + esperados[i] +
                             " :: " + Eco(campos_[i]),
                         static_cast<int>(i) + 1, def);
        }
        // Counted whatever findings it had. aoAceitar sees the record's values after every check
        // of it.
        ++registros_[static_cast<std::size_t>(indice)].OK;
        if (def->aoAceitar != nullptr) def->aoAceitar(v);
    }

    // 10 first and once, 90 last, the records of an invoice after its
    // record 20 and in their layout's order.
    void ConfereOrdem(const DefRegistro& def) {
        const int indice = IndiceRegistro(def.tipo);
        if (primeiro_ && def.tipo != "10") Acha(Natureza::Leiaute, "O arquivo deve começar pelo Registro10"_w);
        // Aceitos is read before this record is counted, so only a record 10 arriving after other
        // records with no earlier record 10 is reported here.
        if (!primeiro_ && def.tipo == "10" && ctx_.Aceitos("10") == 0)
            Acha(Natureza::Leiaute, "O Registro10 deve ser o primeiro registro do arquivo"_w);
        primeiro_ = false;
        // Any record after an accepted record 90, another record 90 included.
        if (ctx_.Aceitos("90") > 0)
            Acha(Natureza::Leiaute, "Registro depois do Registro90, que deve ser o último do arquivo"_w);
        // ultimoDaNota_ holds the highest type index seen in the open invoice, or -1 with none
        // open. A record inside an invoice needs one open and must not have a lower index in
        // kTipos than one already seen.
        switch (def.naNota) {
            case NaNota::Abre:
                ultimoDaNota_ = indice;
                break;
            case NaNota::Dentro:
                if (ultimoDaNota_ < 0)
                    Acha(Natureza::Leiaute,
                         std::string("Registro")
                             .append(def.tipo)
                             .append(" fora de uma NF: os registros de uma NF vêm depois do seu Registro20"_w));
                else if (indice < ultimoDaNota_)
                    Acha(Natureza::Leiaute, std::string("Registro ")
                                                .append(def.tipo)
                                                .append(" depois do Registro ")
                                                .append(kTipos[ultimoDaNota_])
                                                .append(" da mesma NF"));
                // Keeps the highest index, so that any later record of a lower index is reported.
                ultimoDaNota_ = std::max(ultimoDaNota_, indice);
                break;
            case NaNota::Fora:
                ultimoDaNota_ = -1;
                break;
        }
    }

    // A value not as the library writes it: one finding, with what is wrong.
    void ConfereCampo(const Campo& c, int numero, std::string_view valor) {
        std::int32_t codigo = 0;
        // ajustado_ is a buffer reused across fields for the normal form.
        if (auto msg = ProblemaDaForma(c, valor, ajustado_, codigo))
            Acha(Natureza::Campo, std::move(*msg), numero, nullptr, &c, codigo);
    }

    void Acha(Natureza n, std::string_view texto, int campo = 0, const DefRegistro* def = nullptr,
              const Campo* c = nullptr, std::int32_t codigo = 0) {
        std::string mensagem(texto);
        // Control characters become spaces, so that a finding stays one line in the report, whose
        // lines are tab-separated and end in CR LF.
        for (char& ch : mensagem)
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = ' ';
        // Given only the record and a field number, the field is looked up. A number out of range
        // leaves no field, and the finding is then reported as field 0 with no label.
        if (c == nullptr && def != nullptr && campo > 0 && static_cast<std::size_t>(campo) <= def->campos.size())
            c = &def->campos[static_cast<std::size_t>(campo - 1)];
        achados_.push_back({numero_, std::string(tipo_), c != nullptr ? campo : 0,
                            c != nullptr ? std::string(c->RotuloLimpo()) : "", n, std::move(mensagem), codigo});
    }

    EstadoNF nota_;
    std::array<TRegistroStat, kNumTipos> registros_{};
    std::int64_t soma_ = 0;
    std::optional<Periodo> periodo_;
    Contexto ctx_;
    Leiaute leiaute_;
    std::uint64_t tamanho_;
    const std::function<void(const Achado&)>& achou_;
    std::size_t numero_ = 0;
    std::string texto_;                     // the line being checked, in Windows-1252
    std::string tipo_;                      // its type, when known
    std::string ajustado_;                  // room for a field's normal form
    std::vector<std::string_view> campos_;  // its fields, views of texto_
    std::vector<Achado> achados_;           // its findings
    // For each byte-fault kind: how many lines had it, and the last line that did.
    std::array<std::size_t, static_cast<std::size_t>(FalhaDeBytes::Quantas)> contagem_{}, ultimaLinha_{};
    bool primeiro_ = true;
    bool marca_ = false;
    int ultimoDaNota_ = -1;
};

}  // namespace

std::string_view NomeDaNatureza(Natureza n) {
    switch (n) {
        case Natureza::Arquivo:
            return "arquivo";
        case Natureza::Leiaute:
            return "leiaute";
        case Natureza::Campo:
            return "campo";
        case Natureza::Registro:
            return "registro";
        case Natureza::Trailer:
            return "trailer";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

// A line's position and bytes matter only in the second pass; the first needs just each line's
// content and where it ends.
bool ConfereFonte(FonteDeBytes& fonte, const FonteLista* cfop, const FonteLista* ncm,
                  const std::function<void(const Achado&)>& achou, ResumoDoArquivo* resumo) {
    // The first reading: the layout, the size, and what the summary tells
    // of the file's lines and its record 10.
    LeiauteDoArquivo leiaute;
    ResumoDoArquivo r;
    std::uint64_t tamanho = 0;
    bool primeira = true;
    const bool lido = PercorreLinhas(
        fonte, [&](std::string_view conteudo, FimDeLinha, std::uint64_t, std::uint64_t depois, std::uint64_t) {
            // The mark is dropped from the first line so that its type reads right.
            if (primeira && conteudo.starts_with(kMarca)) conteudo.remove_prefix(kMarca.size());
            primeira = false;
            ++r.linhas;
            const std::string_view tipo = conteudo.substr(0, conteudo.find('|'));
            // The number of '|' is the number of fields after the type:
            // "90|00001|00000|00000|1,00" has 4.
            leiaute.Linha(tipo, static_cast<std::size_t>(std::count(conteudo.begin(), conteudo.end(), '|')));
            // Only the first record 10 with at least four fields fills the summary.
            if (tipo == "10" && r.cnpj.empty()) {
                // Its fields after the type: version, CNPJ, start, end.
                std::array<std::string_view, 4> campos{};
                std::size_t n = 0;
                std::string_view resto = conteudo;
                for (std::size_t barra = resto.find('|'); barra != std::string_view::npos && n < campos.size();
                     barra = resto.find('|')) {
                    resto.remove_prefix(barra + 1);
                    campos[n++] = resto.substr(0, resto.find('|'));
                }
                if (n == campos.size()) r.cnpj = campos[1], r.inicio = campos[2], r.fim = campos[3];
            }
            // Ends as the end offset of the last line, the file's size in bytes.
            tamanho = depois;
        });
    if (!lido) return false;
    // When no record 10 gave a CNPJ and no line told the layout, the summary says Ambos. The check
    // itself still uses the default CAT10207.
    r.reconhecido = !r.cnpj.empty() || leiaute.Decidido();
    r.leiaute = r.reconhecido ? leiaute.Resultado() : Leiaute::Ambos;
    // Counts the findings of each kind for the summary before passing them on.
    const std::function<void(const Achado&)> contaEAcha = [&](const Achado& a) {
        ++r.porNatureza[static_cast<std::size_t>(a.natureza)];
        achou(a);
    };
    Conferencia conferencia(cfop, ncm, leiaute.Resultado(), tamanho, contaEAcha);
    if (!PercorreLinhas(fonte,
                        [&](std::string_view conteudo, FimDeLinha fim, std::uint64_t inicio, std::uint64_t depois,
                            std::uint64_t cortados) { conferencia.Linha(conteudo, fim, inicio, depois, cortados); }))
        return false;
    // Only after the whole second pass succeeded; a failed read returns before any file-wide
    // finding.
    conferencia.Termina();
    // The summary is written only on success; on failure `resumo` is left untouched.
    if (resumo != nullptr) *resumo = std::move(r);
    return true;
}

std::vector<Achado> ConfereConteudo(std::string_view bytes, const FonteLista* cfop, const FonteLista* ncm) {
    std::vector<Achado> achados;
    FonteNaMemoria fonte(bytes);
    // The result of ConfereFonte is ignored; whatever findings were made are returned.
    ConfereFonte(fonte, cfop, ncm, [&](const Achado& a) { achados.push_back(a); });
    return achados;
}

// Columns: line, type, field, label, kind, message, tab-separated. The field column is blank for a
// record-wide finding.
std::string LinhaDoRelatorio(const Achado& a) {
    std::string r = std::to_string(a.linha);
    r.append("\t").append(a.tipo).append("\t");
    if (a.campo > 0) r.append(std::to_string(a.campo));
    r.append("\t").append(a.rotulo).append("\t").append(NomeDaNatureza(a.natureza)).append("\t").append(a.mensagem);
    return r;
}

}  // namespace tavro
