#include "planilha.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "catalogo/catalogo.h"
#include "core/numero.h"
#include "core/pipeline.h"
#include "csv.h"
#include "text/cp1252.h"
#include "text/texto.h"
#include "text/utf8.h"
#include "validation/validadores.h"

namespace tavro {
namespace {

// The records a spreadsheet's columns come from, in the template's order.
enum Registro { k10, k20, k21, k22 };
constexpr std::array<std::string_view, 4> kTipos = {"10", "20", "21", "22"};

struct Coluna {
    Registro registro;
    int campo;  // from 1, as the record's export takes it
    const Campo* def;
    std::string nome;  // its label as names are compared (Comparavel)
};

const DefRegistro& Def(Registro r) { return *DefDe(kTipos[r], Leiaute::CAT9807); }

// A column's name as it is compared: lower case, no accents, blanks made
// one, no blanks or ":" at either end.
std::string Comparavel(std::string_view nome) {
    // Windows-1252's letters from 0xC0 on, without their accents.
    constexpr std::string_view kSemAcento = "aaaaaaaceeeeiiiidnoooooxouuuuypsaaaaaaaceeeeiiiidnoooooxouuuuypy";
    std::string r;
    bool branco = false;
    for (const char c : nome) {
        const auto b = static_cast<unsigned char>(c);
        if (EhBranco(c) || b == 0xA0) {
            branco = !r.empty();
            continue;
        }
        if (branco) r.push_back(' ');
        branco = false;
        if (b >= 0xC0)
            r.push_back(kSemAcento[b - 0xC0]);
        else if (c >= 'A' && c <= 'Z')
            r.push_back(static_cast<char>(c - 'A' + 'a'));
        else
            r.push_back(c);
    }
    while (!r.empty() && (r.back() == ':' || r.back() == ' ')) r.pop_back();
    return r;
}

// Every column the reading knows: record 10's CNPJ and dates (its version
// is the layout's, not the shop's), then every field of 20, 21 and 22.
const std::vector<Coluna>& Colunas() {
    // Made once from the catalogue's constant tables.
    static const std::vector<Coluna> colunas = [] {
        std::vector<Coluna> r;
        for (const Registro reg : {k10, k20, k21, k22}) {
            const auto campos = Def(reg).campos;
            for (std::size_t i = reg == k10 ? 1 : 0; i < campos.size(); ++i)
                r.push_back({reg, static_cast<int>(i + 1), &campos[i], Comparavel(campos[i].RotuloLimpo())});
        }
        return r;
    }();
    return colunas;
}

std::optional<Coluna> ColunaDoNome(std::string_view nome) {
    const std::string procurado = Comparavel(nome);
    for (const Coluna& c : Colunas())
        if (c.nome == procurado) return c;
    return std::nullopt;
}

// The pieces of a message, one after another.
std::string Une(std::initializer_list<std::string_view> pedacos) {
    std::string r;
    for (const std::string_view p : pedacos) r.append(p);
    return r;
}

// A value inside a message: quoted, and cut when long.
std::string Citado(std::string_view v) {
    constexpr std::size_t kMaximo = 40;
    std::string r = "\"";
    r.append(v.substr(0, kMaximo));
    if (v.size() > kMaximo) r.append("..."_w);
    r.push_back('"');
    return r;
}

// D/M/AAAA as DD/MM/AAAA, which is how a spreadsheet may save a date; any
// other text as it is.
std::string DataComZeros(std::string_view t) {
    const auto a = t.find('/'), b = t.find('/', a == std::string_view::npos ? a : a + 1);
    if (a == std::string_view::npos || b == std::string_view::npos || a == 0 || a > 2 || b - a - 1 == 0 ||
        b - a - 1 > 2)
        return std::string(t);
    std::string r;
    if (a == 1) r.push_back('0');
    r.append(t.substr(0, a + 1));
    if (b - a - 1 == 1) r.push_back('0');
    r.append(t.substr(a + 1));
    return r;
}

// A cell as a field's value: nothing (and the problem's text in `problema`)
// when it cannot be read as that field.
std::optional<std::string> ValorDaCelula(std::string_view celula, const Campo& campo, std::string& problema) {
    if (celula.empty()) return std::string();
    std::string ajustado;
    switch (campo.especie) {
        case Especie::Texto:
        case Especie::Identificador:
            return std::string(celula);
        case Especie::Numero: {
            const Ajustado a = NormalizaCampo(celula, campo, kSeparadoresDoArquivo.decimal, ajustado);
            switch (a.defeito) {
                case Defeito::Nenhum:
                    return std::string(a.valor);
                case Defeito::ValorIlegivel:
                    problema = Une(
                        {"Valor inválido: "_w, Citado(celula), ". Use a vírgula nos decimais, como em 1.234,56."_w});
                    return std::nullopt;
                case Defeito::CaractereInvalido:
                    problema = Une({"Só algarismos neste campo: "_w, Citado(celula), "."});
                    return std::nullopt;
                case Defeito::ValorLongo:
                    problema = Une({"Número maior que o campo (até "_w, std::to_string(campo.maximo),
                                    " caracteres): "_w, Citado(celula), "."});
                    return std::nullopt;
            }
            return std::nullopt;
        }
        case Especie::Data:
        case Especie::DataHora: {
            const std::string comZeros = DataComZeros(celula);
            const Ajustado a = NormalizaCampo(comZeros, campo, kSeparadoresDoArquivo.decimal, ajustado);
            if (campo.especie == Especie::Data ? DataValida(a.valor) : LeDataHora(a.valor).has_value())
                return std::string(a.valor);
            problema = Une({"Data inválida: "_w, Citado(celula), ". Use DD/MM/AAAA, como em 31/01/2026."_w});
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// A cell as the reading takes it: Windows-1252, trimmed, without "|" and
// line breaks. False when a UTF-8 cell holds a character Windows-1252 lacks.
bool LimpaCelula(std::string_view bruta, bool utf8, std::string& limpa) {
    std::string convertida;
    if (utf8) {
        if (!ConverteDeUtf8(bruta, convertida)) return false;
        bruta = convertida;
    }
    std::string r;
    for (const char c : bruta) {
        if (c == '|') continue;
        r.push_back(c == '\r' || c == '\n' ? ' ' : c);
    }
    limpa.assign(SemBrancos(r));
    return true;
}

class Leitura {
public:
    explicit Leitura(Planilha& p) : p_(p) {}

    void Le(std::string_view bytes) {
        const LeituraCsv csv = LeCsv(bytes);
        if (csv.aspasAbertas != 0) {
            ProblemaDaFolha(csv.aspasAbertas, 0,
                            std::string("Aspas abertas nesta linha e nunca fechadas: o resto do arquivo seria uma só "
                                        "célula."_w));
            return;
        }
        std::size_t i = 0;
        while (i < csv.linhas.size() && EmBrancoToda(csv.linhas[i])) ++i;
        if (i == csv.linhas.size()) {
            ProblemaDaFolha(1, 0,
                            std::string("A planilha está vazia: a primeira linha deve ter os nomes das colunas, como "
                                        "no modelo."_w));
            return;
        }
        if (!LeCabecalho(csv.linhas[i], csv.utf8)) return;
        for (++i; i < csv.linhas.size(); ++i)
            if (!EmBrancoToda(csv.linhas[i])) LeLinha(csv.linhas[i], csv.utf8);
        Entrega();
    }

private:
    struct NotaLida {
        std::string numero;     // as its rows give it, for messages
        std::size_t linha = 0;  // its first row
        std::vector<std::string> campos;
        std::vector<std::size_t> linhaDoCampo;  // the row each field came from (0: none yet)
        std::vector<RegistroDaPlanilha> itens, parcelas;
        bool recusada = false;
    };

    static bool EmBrancoToda(const LinhaCsv& l) {
        return std::all_of(l.celulas.begin(), l.celulas.end(), [](const std::string& c) { return EmBranco(c); });
    }

    void ProblemaDaFolha(std::size_t linha, int coluna, std::string mensagem, std::string rotulo = {}) {
        p_.problemas.push_back({linha, coluna, std::move(rotulo), {}, std::move(mensagem)});
    }

    bool LeCabecalho(const LinhaCsv& linha, bool utf8) {
        const std::size_t antes = p_.problemas.size();
        for (std::size_t k = 0; k < linha.celulas.size(); ++k) {
            const int numero = static_cast<int>(k + 1);
            std::string nome;
            if (!LimpaCelula(linha.celulas[k], utf8, nome)) nome = "?";
            if (nome.empty()) {
                colunas_.push_back(std::nullopt);  // a blank column's cells must stay blank
                continue;
            }
            const auto c = ColunaDoNome(nome);
            if (!c) {
                ProblemaDaFolha(linha.numero, numero,
                                Une({"Coluna desconhecida: "_w, Citado(nome),
                                     ". O nome de cada coluna é o rótulo de um campo, como no modelo."_w}));
            } else if (const auto j = std::find_if(colunas_.begin(), colunas_.end(),
                                                   [&](const auto& x) { return x && x->def == c->def; });
                       j != colunas_.end()) {
                ProblemaDaFolha(linha.numero, numero,
                                Une({"A coluna "_w, Citado(c->def->RotuloLimpo()), " aparece de novo (já é a coluna "_w,
                                     std::to_string(j - colunas_.begin() + 1), ")."}),
                                std::string(c->def->RotuloLimpo()));
            }
            colunas_.push_back(c);
        }
        const auto& numero = Def(k20).campos[kNumeroNota - 1];
        if (std::none_of(colunas_.begin(), colunas_.end(), [&](const auto& x) { return x && x->def == &numero; }))
            ProblemaDaFolha(linha.numero, 0,
                            Une({"Falta a coluna "_w, Citado(numero.RotuloLimpo()),
                                 ", que diz a que nota cada linha pertence."_w}));
        return p_.problemas.size() == antes;
    }

    void LeLinha(const LinhaCsv& linha, bool utf8) {
        // The row's values by record and field, and its problems, before its
        // invoice is known.
        std::array<std::vector<std::string>, 4> valores;
        std::array<std::vector<int>, 4> colunaDoCampo;
        for (const Registro r : {k10, k20, k21, k22}) {
            valores[r].assign(Def(r).campos.size(), std::string());
            colunaDoCampo[r].assign(Def(r).campos.size(), 0);
        }
        std::vector<ProblemaDaPlanilha> problemas;
        for (std::size_t k = 0; k < linha.celulas.size(); ++k) {
            const int numero = static_cast<int>(k + 1);
            const auto& coluna = k < colunas_.size() ? colunas_[k] : std::nullopt;
            std::string celula;
            if (!LimpaCelula(linha.celulas[k], utf8, celula)) {
                problemas.push_back({linha.numero,
                                     numero,
                                     coluna ? std::string(coluna->def->RotuloLimpo()) : "",
                                     {},
                                     std::string("Há neste texto um caractere que o arquivo não pode levar (só os de "
                                                 "Windows-1252)."_w)});
                continue;
            }
            if (celula.empty()) continue;
            if (!coluna) {
                problemas.push_back(
                    {linha.numero,
                     numero,
                     {},
                     {},
                     Une({"Esta célula não tem nome de coluna na primeira linha: "_w, Citado(celula), "."})});
                continue;
            }
            std::string problema;
            auto valor = ValorDaCelula(celula, *coluna->def, problema);
            if (!valor) {
                problemas.push_back(
                    {linha.numero, numero, std::string(coluna->def->RotuloLimpo()), {}, std::move(problema)});
                continue;
            }
            const auto i = static_cast<std::size_t>(coluna->campo - 1);
            valores[coluna->registro][i] = std::move(*valor);
            colunaDoCampo[coluna->registro][i] = numero;
        }

        // A row of record 10's values alone (the CNPJ and the period, on a
        // row of their own) belongs to no invoice.
        const bool soCabecalho = !ComAlgum(valores[k20]) && !ComAlgum(valores[k21]) && !ComAlgum(valores[k22]);
        NotaLida* nota = soCabecalho ? nullptr : NotaDaLinha(valores[k20], linha.numero, problemas);
        if (soCabecalho || nota != nullptr)
            Junta(cabecalho_, linhaDoCabecalho_, valores[k10], colunaDoCampo[k10], Def(k10), linha.numero,
                  "A planilha é de um só CNPJ e um só período, e já tem "_w, problemas);
        if (nota == nullptr) {
            for (auto& p : problemas) p_.problemas.push_back(std::move(p));
            return;
        }
        Junta(nota->campos, nota->linhaDoCampo, valores[k20], colunaDoCampo[k20], Def(k20), linha.numero,
              "A nota já tem "_w, problemas);
        if (ComAlgum(valores[k21])) {
            auto& numeroDoItem = valores[k21][kNumeroDoItem - 1];
            const std::string ordem = std::to_string(nota->itens.size() + 1);
            if (numeroDoItem.empty()) {
                numeroDoItem = ordem;
            } else if (numeroDoItem != ordem) {
                problemas.push_back({linha.numero,
                                     colunaDoCampo[k21][kNumeroDoItem - 1],
                                     std::string(Def(k21).campos[kNumeroDoItem - 1].RotuloLimpo()),
                                     {},
                                     Une({"Este é o item "_w, ordem,
                                          " da nota: o número do item é a sua ordem nas linhas da nota (ou fica em "
                                          "branco)."_w})});
            }
            nota->itens.push_back({0, linha.numero, kTipos[k21], std::move(valores[k21])});
        }
        if (ComAlgum(valores[k22])) nota->parcelas.push_back({0, linha.numero, kTipos[k22], std::move(valores[k22])});
        if (!problemas.empty()) nota->recusada = true;
        for (auto& p : problemas) {
            p.nota = nota->numero;
            p_.problemas.push_back(std::move(p));
        }
    }

    static bool ComAlgum(const std::vector<std::string>& v) {
        return std::any_of(v.begin(), v.end(), [](const std::string& x) { return !x.empty(); });
    }

    // The invoice a row names, made at its first row; a row without a
    // number continues the row above's. A row names an invoice by its
    // number and, where given, its series and subseries: a blank one is
    // the invoice's (the row above's when it has that number, else the
    // last of that number). Null (with the problem) when there is none.
    NotaLida* NotaDaLinha(const std::vector<std::string>& campos, std::size_t linha,
                          std::vector<ProblemaDaPlanilha>& problemas) {
        const std::string& numero = campos[kNumeroNota - 1];
        if (numero.empty()) {
            if (!anterior_)
                problemas.insert(
                    problemas.begin(),
                    {linha, 0, {}, {}, std::string("A linha não diz a que nota pertence: falta o número da NFVC."_w)});
            return anterior_ ? &notas_[*anterior_] : nullptr;
        }
        const auto combina = [&](std::size_t i) {
            for (const int k : {kSerie, kSubserie}) {
                const std::string &a = campos[k - 1], &b = notas_[i].campos[k - 1];
                if (!a.empty() && !b.empty() && a != b) return false;
            }
            return true;
        };
        auto& mesmas = porNumero_[numero];
        std::optional<std::size_t> achada;
        if (anterior_ && notas_[*anterior_].numero == numero && combina(*anterior_)) achada = anterior_;
        for (auto i = mesmas.rbegin(); !achada && i != mesmas.rend(); ++i)
            if (combina(*i)) achada = *i;
        if (!achada) {
            NotaLida n;
            n.numero = numero;
            n.linha = linha;
            n.campos.assign(Def(k20).campos.size(), std::string());
            n.linhaDoCampo.assign(n.campos.size(), 0);
            achada = notas_.size();
            mesmas.push_back(*achada);
            notas_.push_back(std::move(n));
        }
        anterior_ = achada;
        return &notas_[*achada];
    }

    // Fills the blank values of `destino` from the row's; a value that
    // differs from one an earlier row gave is a problem at its column.
    static void Junta(std::vector<std::string>& destino, std::vector<std::size_t>& linhaDe,
                      const std::vector<std::string>& valores, const std::vector<int>& colunas, const DefRegistro& def,
                      std::size_t linha, std::string_view quem, std::vector<ProblemaDaPlanilha>& problemas) {
        for (std::size_t i = 0; i < valores.size(); ++i) {
            if (valores[i].empty()) continue;
            if (destino[i].empty()) {
                destino[i] = valores[i];
                linhaDe[i] = linha;
            } else if (destino[i] != valores[i]) {
                problemas.push_back(
                    {linha,
                     colunas[i],
                     std::string(def.campos[i].RotuloLimpo()),
                     {},
                     Une({quem, Citado(destino[i]), " neste campo, na linha "_w, std::to_string(linhaDe[i]), "."})});
            }
        }
    }

    void Entrega() {
        for (NotaLida& n : notas_) {
            if (n.recusada) {
                ++p_.recusadas;
                continue;
            }
            const int numero = p_.notas++;
            p_.registros.push_back({numero, n.linha, kTipos[k20], std::move(n.campos)});
            for (auto* lista : {&n.itens, &n.parcelas})
                for (auto& r : *lista) {
                    r.nota = numero;
                    p_.registros.push_back(std::move(r));
                }
        }
        p_.cnpj = cabecalho_[kCnpj - 1];
        p_.inicio = cabecalho_[kInicio - 1];
        p_.fim = cabecalho_[kFim - 1];
    }

    // Fields the reading itself looks at, as the records' exports number them.
    static constexpr int kCnpj = 2, kInicio = 3, kFim = 4;            // record 10
    static constexpr int kSerie = 1, kSubserie = 2, kNumeroNota = 3;  // record 20
    static constexpr int kNumeroDoItem = 1;                           // record 21

    Planilha& p_;
    std::vector<std::optional<Coluna>> colunas_;  // by the sheet's column, from 0
    std::vector<NotaLida> notas_;
    std::map<std::string, std::vector<std::size_t>> porNumero_;  // an NFVC number -> its invoices in notas_
    std::optional<std::size_t> anterior_;                        // the invoice of the row above
    std::vector<std::string> cabecalho_ = std::vector<std::string>(Def(k10).campos.size());  // record 10's values
    std::vector<std::size_t> linhaDoCabecalho_ = std::vector<std::size_t>(Def(k10).campos.size());
};

}  // namespace

Planilha LePlanilha(std::string_view bytes) {
    Planilha p;
    Leitura(p).Le(bytes);
    return p;
}

std::string ModeloDePlanilha() {
    std::vector<std::string> nomes;
    for (const Coluna& c : Colunas()) nomes.push_back(ConverteParaUtf8(c.def->RotuloLimpo()));
    const std::vector<std::string_view> celulas(nomes.begin(), nomes.end());
    return "\xEF\xBB\xBF" + EscreveLinhaCsv(celulas, ';') + "\r\n";
}

}  // namespace tavro
