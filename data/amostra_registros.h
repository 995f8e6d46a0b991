/* The demonstration program's sample: every record's fields in the order
 * of its export, as brace initialisers (NULL: an empty value; texts in
 * Windows-1252, amounts in the Brazilian form). The one copy of the sample:
 * C hosts (tests/host_c.c) and C++ code (data/amostra.h: the demo, tavro
 * exemplo, the tests, the benchmarks) include it, and the fuzz seeds'
 * generator reads it. Plain C, so that both languages take it as it is.
 *   const char *r21[] = TAVRO_AMOSTRA_21; */
#ifndef TAVROLIB_AMOSTRA_REGISTROS_H
#define TAVROLIB_AMOSTRA_REGISTROS_H

#define TAVRO_AMOSTRA_CNPJ "11222333000181"

#define TAVRO_AMOSTRA_10 \
    { "1,00", TAVRO_AMOSTRA_CNPJ, "10/10/2007", "17/10/2007" }

/* CAT 102/07 */
#define TAVRO_AMOSTRA_20_CAT10207                                                                                      \
    {                                                                                                                  \
        "I", NULL, "Venda a Consumidor Final", "0", "20956", "10/10/2007 10:00:00", "10/10/2007 10:00:00", "1",        \
            "5102", "000000000000", "000000000000", TAVRO_AMOSTRA_CNPJ, "Casa F", "R S\xE3o Manoel", "176", "apto 18", \
            "Centro", "S\xE3o Paulo", "SP", "10100000", "Brasil", "5550723", NULL                                      \
    }
#define TAVRO_AMOSTRA_30 \
    { "Produto 0", "Pinga tipo 0", "22060090", "caixa", "1,0000", "5,0000", "5,00", "010", "18,00", "6,00", "10,00" }
#define TAVRO_AMOSTRA_40                                                                                      \
    {                                                                                                         \
        "69,01", "1234,56", "45,78", "123,45", "100,10", "20,02", "10,01", "30,00", "5,00", "1,00", "229,58", \
            "234,00", "6,00", "154,00"                                                                        \
    }
#define TAVRO_AMOSTRA_50                                                                                          \
    {                                                                                                             \
        "0", TAVRO_AMOSTRA_CNPJ, "Transportadora Xing Ling", "000000000000", "Av. da Lentidao, 321", "Sao Paulo", \
            "SP", "ABC1234", "SP", "123456789012345", "litros", "Xing Ling", "123456789", "123,000", "154,064"    \
    }
#define TAVRO_AMOSTRA_60                                                   \
    {                                                                      \
        "Dados da fatura", "Informacoes adicionais de interesse do Fisco", \
            "Informacoes complementares de interesse do contribuinte"      \
    }

/* CAT 98/07 */
#define TAVRO_AMOSTRA_20_CAT9807                                                                                       \
    {                                                                                                                  \
        "1", "123456", "123456789", "10/10/2007", "10/10/2007", TAVRO_AMOSTRA_CNPJ, "Empresa Exemplo Ltda",            \
            "Rua das Flores", "123", "Loja", "Centro", "S\xE3o Paulo", "SP", "01310100", "55501234", "15,00", "0,00",  \
            "0,00", "0,00", "0,00", "Texto Livre", "15,00", "Texto Livre", "Texto Livre", "2", NULL, NULL, NULL, NULL, \
            NULL, NULL, "2", "15,00", "15,00", "0"                                                                     \
    }
#define TAVRO_AMOSTRA_21 \
    { "1", "123456", "1", "Descricao da mercadoria", "Kg", "1,00", "1,00", "1,00" }
#define TAVRO_AMOSTRA_22 \
    { "1,00", "12/02/2008" }

#endif /* TAVROLIB_AMOSTRA_REGISTROS_H */
