/*
 * Checks each catalogue row against its record (type, layout, argument count) and against DefDe,
 * and checks which types are mandatory. Table cases check the layout that one line implies.
 * Sequences of lines check how LeiauteDoArquivo ranks its clues.
 */
#include "catalogo.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tavro {
namespace {

TEST(Catalogo, EveryRecordExportWithItsRecord) {
    std::set<std::string> tipos;
    for (const auto& e : Catalogo()) {
        ASSERT_NE(nullptr, e.def) << e.exportacao;
        EXPECT_EQ(e.tipo, e.def->tipo) << e.exportacao;
        EXPECT_EQ(e.leiaute, e.def->leiaute) << e.exportacao;
        // A trailer's fields are computed; every other export takes one argument per field.
        EXPECT_EQ(e.argumentos, e.tipo == "90" ? 0 : static_cast<int>(e.def->campos.size())) << e.exportacao;
        // A row marked Ambos is asked for with CAT9807, since DefDe returns such a row for any
        // layout.
        EXPECT_EQ(e.def, DefDe(e.tipo, e.leiaute == Leiaute::Ambos ? Leiaute::CAT9807 : e.leiaute));
        tipos.insert(std::string(e.tipo));
    }
    // 11 exports over 9 types: some types have a row in each layout, as "20" and "90" do in the
    // cases below.
    EXPECT_EQ(11u, Catalogo().size());
    EXPECT_EQ((std::set<std::string>{"10", "20", "21", "22", "30", "40", "50", "60", "90"}), tipos);
    // Each layout lacks a type the other has, and "11" belongs to neither.
    EXPECT_EQ(nullptr, DefDe("21", Leiaute::CAT10207));
    EXPECT_EQ(nullptr, DefDe("30", Leiaute::CAT9807));
    EXPECT_EQ(nullptr, DefDe("11", Leiaute::CAT9807));

    const auto obrigatorios = TiposObrigatorios();
    for (int i = 0; i < kNumTipos; ++i)
        EXPECT_EQ(std::string_view(kTipos[i]) == "10" || std::string_view(kTipos[i]) == "20" ||
                      std::string_view(kTipos[i]) == "90",
                  obrigatorios[static_cast<std::size_t>(i)])
            << kTipos[i];
}

TEST(Catalogo, TheLayoutALineImplies) {
    const struct {
        const char* tipo;
        std::size_t campos;
        Leiaute esperado;
    } casos[] = {
        {"21", 8, Leiaute::CAT9807},   {"21", 3, Leiaute::CAT9807},  // the type alone tells
        {"30", 11, Leiaute::CAT10207}, {"60", 0, Leiaute::CAT10207}, {"20", 23, Leiaute::CAT10207},
        {"20", 35, Leiaute::CAT9807},  // both have it: the fields tell
        {"20", 22, Leiaute::Ambos},    {"90", 5, Leiaute::CAT10207}, {"90", 4, Leiaute::CAT9807},
        {"90", 0, Leiaute::Ambos},     {"10", 4, Leiaute::Ambos},    {"99", 1, Leiaute::Ambos},
    };
    // ("20", 22) fits no record 20, and ("99", 1) is no known type; both stay Ambos.
    for (const auto& c : casos) EXPECT_EQ(c.esperado, LeiauteDaLinha(c.tipo, c.campos)) << c.tipo << " " << c.campos;
}

TEST(Catalogo, TheLayoutOfAFile) {
    const auto de = [](std::initializer_list<std::pair<const char*, std::size_t>> linhas) {
        LeiauteDoArquivo l;
        for (const auto& [tipo, campos] : linhas) l.Linha(tipo, campos);
        return l.Resultado();
    };
    // The "30" decides the layout even though the earlier "20" with 35 fields implied CAT9807.
    EXPECT_EQ(Leiaute::CAT10207, de({{"10", 4}, {"20", 35}, {"30", 11}}));  // a type of one layout comes first
    // The "90" with 5 fields implies CAT10207, but a record 20's count ranks above it.
    EXPECT_EQ(Leiaute::CAT9807, de({{"10", 4}, {"90", 5}, {"20", 35}}));    // then a record 20's fields
    EXPECT_EQ(Leiaute::CAT9807, de({{"10", 4}, {"90", 4}}));                // then a record 90's
    EXPECT_EQ(Leiaute::CAT10207, de({{"10", 4}}));                          // else CAT 102/07
    // With no lines at all, the result is the default.
    EXPECT_EQ(Leiaute::CAT10207, de({}));
}

}  // namespace
}  // namespace tavro
