// What the library keeps between calls: a bound on its buffers.
#include "estado.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ambiente.h"
#include "tavrolib/tavrolib.h"

using namespace tavro;
using namespace tavro::teste;

class Estado : public Ambiente {};

TEST_F(Estado, KeepsAtMostOneMegabyteWhateverItWasGiven) {
    Inicia();
    // A 100 MB code list: read whole for the check, then given back.
    {
        std::ofstream lista(raiz / "entrada" / "ncm.res", std::ios::binary | std::ios::trunc);
        const std::string bloco = [] {
            std::string b;
            for (int i = 0; i < 8192; ++i) b += "01012100 Cavalos reprodutores de raca pura\r\n";
            return b;
        }();
        for (std::size_t escritos = 0; escritos < 100u << 20; escritos += bloco.size()) lista << bloco;
        lista << "22060090 Outras\r\n";
    }
    EXPECT_EQ(1, vCOD_NCM("22060090"));
    EXPECT_LE(MemoriaRetida(EstadoPadrao()), 1u << 20);

    // A record of huge values: its report and line are given back too.
    const std::string enorme(200000, 'x');
    EXPECT_EQ(0, Envia60({{1, enorme.c_str()}, {2, enorme.c_str()}, {3, enorme.c_str()}}));
    EXPECT_LE(MemoriaRetida(EstadoPadrao()), 1u << 20);

    // The real lists and ordinary records keep their buffers from call to call.
    std::filesystem::copy_file(TAVRO_DADOS "/ncm.res", raiz / "entrada" / "ncm.res",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(1, vCOD_NCM("22060090"));
    EXPECT_EQ(0, Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    EXPECT_GT(MemoriaRetida(EstadoPadrao()), 400u << 10);
    EXPECT_LE(MemoriaRetida(EstadoPadrao()), 1u << 20);
}
