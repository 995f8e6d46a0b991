// The writer never writes what the checker flags, and the checker flags
// every value out of its form. Random runs of both layouts, with values of
// every kind in and out of form: when no accepted record carries an
// observation other than the order one, the file has no finding; then one
// value of that file, put out of its form, is found at its line and field.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "ambiente.h"
#include "confere_teste.h"
#include "amostra.h"
#include "cat10207/registros_cat10207.h"
#include "cat9807/registros_cat9807.h"
#include "conferencia/conferencia.h"
#include "core/estado.h"
#include "registro10/registro10.h"
#include "tavrolib/tavrolib.h"
#include "text/cp1252.h"

using namespace tavro;
using namespace tavro::teste;
using namespace tavro::amostra;

namespace {

// Values a host may send for a field of each kind, in and out of form.
const std::vector<std::string>& Sortidos(const Campo& c) {
    // Text pool: in-form words next to values with a leading blank, control bytes 0x01 and 0x7F, a
    // '|', bytes above 0x7F, and the empty value. The literals "a\x01" "b" are split so the b does
    // not join the hex escape.
    static const std::vector<std::string> textos = {"Texto",
                                                    "! Venda",
                                                    "Caf\xE9 \x80",
                                                    "a\x01"
                                                    "b",
                                                    "  x",
                                                    "",
                                                    "a|b",
                                                    "\x7F"
                                                    "z"};
    // Digit pool: plain digits next to values with a dot, a slash, a comma, a letter or
    // parentheses, the empty value, and a 19-digit run.
    static const std::vector<std::string> digitos = {
        "1", "123", "12.3", "12/3", "1,5", "", "abc", "0", "12A", "(1) 2-3", "1234567890123456789"};
    // Amount pool: comma-decimal forms, a dot used for thousands or as the decimal point, a
    // negative value, two commas, three decimals, and a very long integer part.
    static const std::vector<std::string> valores = {
        "15,00", "1.234,56", "7", "0,125", "15.00", "-1,00", "1,2,3", "", "1.500", "2,675", "99999999999999999,99"};
    // Identifier pool: values with and without punctuation, the empty value, a word, ten digits
    // only, and eleven equal digits.
    static const std::vector<std::string> identificadores = {
        "52998224725", "529.982.247-25", "11.222.333/0001-81", "",
        "ISENTO",      "5299822472",     "11111111111",        "11222333000181"};
    // Drawn for record 10 too: none of them makes a period without the
    // sample invoices' 10/10/2007 (a start after it ends after its end).
    static const std::vector<std::string> datas = {
        "10/10/2007", "10-10-2007", "10/10/2007 lixo", "$A/10/2007", "31/02/2007",
        "",           "10/10/07",   "10/10/0007",      "01/01/2020", "10/10/2007 00:00:00 x"};
    // Date-time pool: a 'T' separator, hyphens, hour 24, a date without its time, the empty value,
    // and a two-digit year.
    static const std::vector<std::string> datasHoras = {
        "10/10/2007 10:00:00", "10/10/2007T10:00:00", "10-10-2007 24:00:00", "10/10/2007", "",
        "01/01/2020 10:00:00", "10/10/07 10:00:00"};
    // The pool follows the field's kind. Numbers split into amounts (EhValor) and plain digit
    // runs.
    switch (c.especie) {
        case Especie::Texto:
            return textos;
        case Especie::Numero:
            return c.EhValor() ? valores : digitos;
        case Especie::Identificador:
            return identificadores;
        case Especie::Data:
            return datas;
        case Especie::DataHora:
            return datasHoras;
    }
    // Reached only when especie holds a value outside the named enumerators; such a field falls
    // back to texts.
    return textos;
}

// Record type "10" maps to the CAT10207 definition in both layouts, matching UmaExecucao, which
// sends Registro10_CAT10207 in either case. An unknown type gives null, which the test asserts
// against.
const DefRegistro* DefDaLinha(std::string_view tipo, bool cat9807) {
    if (tipo == "10") return &kRegistro10_CAT10207;
    if (cat9807) {
        for (const DefRegistro* d :
             {&kRegistro20_CAT9807, &kRegistro21_CAT9807, &kRegistro22_CAT9807, &kRegistro90_CAT9807})
            if (d->tipo == tipo) return d;
        return nullptr;
    }
    for (const DefRegistro* d : {&kRegistro20_CAT10207, &kRegistro30_CAT10207, &kRegistro40_CAT10207,
                                 &kRegistro50_CAT10207, &kRegistro60_CAT10207, &kRegistro90_CAT10207})
        if (d->tipo == tipo) return d;
    return nullptr;
}

// A line's fields after its type, its CR LF left out.
std::vector<std::string> Campos(const std::string& linha) {
    // Each field starts after a '|': "20|a|" gives {"a", ""}, so index i is field i+1 of the
    // definition. A line with no '|' gives an empty vector.
    std::vector<std::string> r;
    std::size_t de = linha.find('|');
    while (de != std::string::npos) {
        const std::size_t ate = linha.find('|', de + 1);
        // When there is no next '|', the field runs to the line's end.
        r.push_back(linha.substr(de + 1, ate == std::string::npos ? std::string::npos : ate - de - 1));
        de = ate;
    }
    return r;
}

}  // namespace

class Propriedade : public Ambiente {
protected:
    // The fixed seed makes every run draw the same sequence, so a failing round repeats exactly.
    std::mt19937 g{20261213};
    std::vector<std::string> guardados;  // the values sent, alive during the call
    bool limpo = true;                   // no accepted record carried a remark but the order one

    // Draws uniformly from 0 to n-1; n must be positive.
    int Sorteia(int n) { return std::uniform_int_distribution<int>(0, n - 1)(g); }

    // The sample record with none, one or two fields drawn from their kind's values.
    template <class F, std::size_t N>
    bool Envia(F exportacao, std::array<const char*, N> a, const DefRegistro& def) {
        guardados.clear();
        // At most two values are stored. Reserving room keeps emplace_back from reallocating,
        // which would move the first string and leave its c_str pointer in the array dangling.
        guardados.reserve(4);
        // Half the time k is 0, otherwise 1 or 2. The same field may be drawn twice, and the later
        // value wins.
        for (int k = Sorteia(2) == 0 ? 0 : 1 + Sorteia(2); k > 0; --k) {
            const int i = Sorteia(static_cast<int>(N));
            // Position i of the sample array is read as field i of the definition.
            const auto& pool = Sortidos(def.campos[static_cast<std::size_t>(i)]);
            a[static_cast<std::size_t>(i)] =
                guardados.emplace_back(pool[static_cast<std::size_t>(Sorteia(static_cast<int>(pool.size())))]).c_str();
        }
        // The error log's size before the call, so that only this call's remarks are read.
        const std::size_t antes = TamanhoErro();
        const bool aceito = Chama(exportacao, a) == 0;
        // Only accepted records count. A remark other than kQuebra on one of them means the file
        // is no longer claimed to be free of findings.
        if (aceito)
            for (const auto& o : Observacoes(ErroDesde(antes)))
                if (o != kQuebra) limpo = false;
        return aceito;
    }

    // A run of several invoices, each record's fields in or out of form.
    void UmaExecucao(bool cat9807) {
        Inicia();
        limpo = true;
        // A refused record 10 is sent again as the unchanged sample, which must be accepted, so
        // every file gets its header.
        if (!Envia(Registro10_CAT10207, Amostra10(), kRegistro10_CAT10207)) {
            ASSERT_EQ(0, Chama(Registro10_CAT10207, Amostra10()));
        }
        // Each run writes between one and six invoices.
        const int notas = 1 + Sorteia(6);
        for (int n = 0; n < notas; ++n) {
            if (cat9807) {
                // Only the first invoice's record 20 is resent in form when refused. A later
                // invoice's refused 20 is simply not resent.
                if (!Envia(Registro20_CAT9807, Amostra20_98(), kRegistro20_CAT9807) && n == 0) {
                    ASSERT_EQ(0, Chama(Registro20_CAT9807, Amostra20_98()));
                }
                // Zero to three records 21 and zero to two records 22 per invoice.
                for (int i = Sorteia(4); i > 0; --i) Envia(Registro21_CAT9807, Amostra21(), kRegistro21_CAT9807);
                for (int i = Sorteia(3); i > 0; --i) Envia(Registro22_CAT9807, Amostra22(), kRegistro22_CAT9807);
            } else {
                if (!Envia(Registro20_CAT10207, Amostra20_102(), kRegistro20_CAT10207) && n == 0) {
                    ASSERT_EQ(0, Chama(Registro20_CAT10207, Amostra20_102()));
                }
                // Zero to three records 30; records 40, 50 and 60 each go in with even odds.
                for (int i = Sorteia(4); i > 0; --i) Envia(Registro30_CAT10207, Amostra30(), kRegistro30_CAT10207);
                if (Sorteia(2)) Envia(Registro40_CAT10207, Amostra40(), kRegistro40_CAT10207);
                if (Sorteia(2)) Envia(Registro50_CAT10207, Amostra50(), kRegistro50_CAT10207);
                if (Sorteia(2)) Envia(Registro60_CAT10207, Amostra60(), kRegistro60_CAT10207);
            }
        }
        // The closing record must be accepted, or the round stops.
        ASSERT_EQ(0, cat9807 ? Registro90_CAT9807() : Registro90_CAT10207());
        Finaliza_NF_Paulista();
    }
};

TEST_F(Propriedade, WhatIsWrittenConformsAndEveryValueOutOfFormIsFound) {
    int conferidas = 0, estragos = 0;
    // Eighty rounds alternate the layouts: even rounds use CAT10207, odd rounds CAT9807.
    for (int rodada = 0; rodada < 80; ++rodada) {
        const bool cat9807 = rodada % 2 == 1;
        UmaExecucao(cat9807);
        // An ASSERT inside UmaExecucao only leaves that helper, so the failure is checked here and
        // the test ends.
        if (HasFatalFailure()) return;
        // The no-finding property is claimed only for runs without other remarks; other runs are
        // skipped.
        if (!limpo) continue;
        ++conferidas;
        const std::string arquivo = ArquivoSaida();
        const auto achados = Confere(arquivo);
        ASSERT_TRUE(achados.empty()) << "round " << rodada << ":\n" << Relatorio(achados) << "\n" << arquivo;

        // One value put out of its form, for every line and field that can be.
        const auto linhas = Linhas(arquivo.substr(3));
        struct Estrago {
            std::size_t linha;
            int campo;
            std::string valor, mensagem;
        };
        std::vector<Estrago> possiveis;
        for (std::size_t n = 0; n < linhas.size(); ++n) {
            const auto campos = Campos(linhas[n]);
            const DefRegistro* def = DefDaLinha(linhas[n].substr(0, 2), cat9807);
            ASSERT_NE(nullptr, def) << linhas[n];
            for (std::size_t i = 0; i < campos.size(); ++i) {
                const Campo& c = def->campos[i];
                const std::string& v = campos[i];
                const int campo = static_cast<int>(i) + 1;
                // Empty values are skipped because the changes below read v[0], a comma in v, or
                // v's first characters.
                if (v.empty()) continue;
                if (c.EhValor()) {
                    std::string ponto = v;
                    // A written amount holds its comma, which becomes a dot: "15,00" turns into
                    // "15.00".
                    ponto[ponto.find(',')] = '.';
                    possiveis.push_back({n + 1, campo, ponto, std::string(kMensagemValorIlegivel.texto)});
                    // The leading minus is added only while the value still has room under its
                    // maximum.
                    if (v.size() < static_cast<std::size_t>(c.maximo))
                        possiveis.push_back({n + 1, campo, "-" + v, std::string(kMensagemValorIlegivel.texto)});
                    // An integer part of maximo minus decimais nines, then the decimals, gives
                    // maximo+1 characters: with maximo 5 and decimais 2 the value is "999,00", six
                    // characters.
                    possiveis.push_back(
                        {n + 1, campo,
                         std::string(static_cast<std::size_t>(c.maximo) - static_cast<std::size_t>(c.decimais), '9') +
                             "," + std::string(static_cast<std::size_t>(c.decimais), '0'),
                         std::string(kMensagemValorLongo.texto)});
                } else if (c.EhDigitos()) {
                    // The last digit becomes a slash: "123" turns into "12/".
                    possiveis.push_back(
                        {n + 1, campo, v.substr(0, v.size() - 1) + "/", std::string(kMensagemCaractereInvalido.texto)});
                    possiveis.push_back({n + 1, campo, v + "A", std::string(kMensagemCaractereInvalido.texto)});
                    possiveis.push_back({n + 1, campo, std::string(static_cast<std::size_t>(c.maximo) + 1, '1'),
                                         std::string(kMensagemValorLongo.texto)});
                } else if (c.especie == Especie::Identificador) {
                    // A dot goes in after the third character and the last character is dropped:
                    // "52998224725" becomes "529.9822472". The expected "-" matches any message
                    // that starts with one.
                    possiveis.push_back({n + 1, campo, v.substr(0, 3) + "." + v.substr(3, v.size() - 4), "-"});
                    // Every character is set to the first one, as in "11111111111".
                    possiveis.push_back({n + 1, campo, std::string(v.size(), v[0]), "-"});
                } else if (c.especie == Especie::Data || c.especie == Especie::DataHora) {
                    std::string hifen = v;
                    // Positions 2 and 5 are the slashes of DD/MM/AAAA: "10/10/2007" becomes
                    // "10-10-2007".
                    hifen[2] = hifen[5] = '-';
                    possiveis.push_back({n + 1, campo, hifen, "Data fora do formato DD/MM/AAAA"});
                    // A year of two digits: the record's own message for the field.
                    possiveis.push_back({n + 1, campo, v.substr(0, 6) + v.substr(8), "-"});
                    // Only the record's emission field is moved to 1990, before the period. A
                    // date-time field expects the observation text, a date field the message.
                    if (def->campoEmissao == campo) {
                        const bool comHora = c.especie == Especie::DataHora;
                        possiveis.push_back(
                            {n + 1, campo, comHora ? "01/01/1990 10:00:00" : "01/01/1990",
                             std::string(comHora ? kObservacaoForaDoPeriodo.texto : kMensagemForaDoPeriodo.texto)});
                    }
                } else if (v.size() < static_cast<std::size_t>(c.maximo)) {
                    // Added only when there is room for one more character: a leading blank, or
                    // the 0x1F byte after the first character.
                    possiveis.push_back({n + 1, campo, " " + v, std::string("Texto com espaço à esquerda"_w)});
                    possiveis.push_back({n + 1, campo, v.substr(0, 1) + "\x1F" + v.substr(1),
                                         std::string("Texto com caractere U+001F não permitido"_w)});
                }
            }
        }
        possiveis.push_back({1, 4, "01/01/1990", std::string("-92   Data Inicial posterior à Data Final"_w)});
        ASSERT_FALSE(possiveis.empty());
        // Eight draws per checked file. The same candidate may be drawn more than once.
        for (int k = 0; k < 8; ++k) {
            const Estrago& e = possiveis[static_cast<std::size_t>(Sorteia(static_cast<int>(possiveis.size())))];
            // Each change works on a fresh copy of the lines, so it is the file's only defect.
            auto estragadas = linhas;
            std::string& l = estragadas[e.linha - 1];
            std::size_t inicio = 0;
            // Field k starts just after the k-th '|' of the line.
            for (int i = 0; i < e.campo; ++i) inicio = l.find('|', inicio) + 1;
            // Replaces the field up to the next '|', or to the line's end for the last field.
            l.replace(inicio,
                      l.find('|', inicio) == std::string::npos ? std::string::npos : l.find('|', inicio) - inicio,
                      e.valor);
            std::string bytes = "\xEF\xBB\xBF";
            for (const auto& x : estragadas) bytes += x + "\r\n";  // the lines as the file holds them, in UTF-8
            const auto achou = Confere(bytes);
            const bool naLinha = std::any_of(achou.begin(), achou.end(), [&](const Achado& a) {
                // A finding counts when it is on the changed line, on the changed field or the
                // whole line (campo 0), and its message starts with the expected one.
                return a.linha == e.linha && (a.campo == e.campo || a.campo == 0) && a.mensagem.starts_with(e.mensagem);
            });
            ++estragos;
            EXPECT_TRUE(naLinha) << "round " << rodada << ", line " << e.linha << ", field " << e.campo << " = \""
                                 << e.valor << "\", expected \"" << e.mensagem << "\"; found:\n"
                                 << Relatorio(achou);
        }
    }
    // Most runs carry no remark but the order one, so the property is tried.
    EXPECT_GT(conferidas, 40);
    // Each checked file gets eight changes, so the 41 checked files required above already give
    // 328.
    EXPECT_GT(estragos, 300);
}
