/* Exemplo de programa em C que usa a Tavrolib: grava a nota de exemplo do
 * leiaute CAT 98/07 na pasta "saida" (criada aqui), com as listas cfop.res
 * e ncm.res desta pasta, e mostra como ler o desfecho de um registro
 * recusado: o código, o campo e o texto da mensagem.
 *
 * Visual Studio (Prompt de Comando do Desenvolvedor, x86 ou x64):
 *     cl /W4 host.c Tavrolib.lib
 * MinGW:
 *     gcc -std=c11 -Wall host.c libtavrolib.dll.a -o host.exe
 * Depois: host.exe (com Tavrolib.dll, cfop.res e ncm.res na mesma pasta). */
#include <stdio.h>
#include <windows.h>

#include "tavrolib.h"

static void mostra(const char *oque, int32_t resultado) {
    printf("%-12s %s\n", oque, resultado == 0 ? "aceito" : "recusado");
}

int main(void) {
    CreateDirectoryA("saida", NULL);
    if (Inicia_NF_Paulista("saida", ".") != 0) return 1;
    mostra("registro 10", Registro10_CAT10207("1,00", "11222333000181", "10/10/2007", "17/10/2007"));
    mostra("registro 20",
           Registro20_CAT9807("1", "123456", "123456789", "10/10/2007", "10/10/2007", "11222333000181",
                              "Empresa Exemplo Ltda", "Rua das Flores", "123", "Loja", "Centro", "S\xE3o Paulo", "SP",
                              "01310100", "55501234", "15,00", "0,00", "0,00", "0,00", "0,00", "Texto Livre", "15,00",
                              "Texto Livre", "Texto Livre", "2", NULL, NULL, NULL, NULL, NULL, NULL, "2", "15,00",
                              "15,00", "0"));
    mostra("registro 21", Registro21_CAT9807("1", "123456", "1", "Descricao da mercadoria", "Kg", "1,00", "1,00", "1,00"));
    mostra("registro 22", Registro22_CAT9807("1,00", "12/02/2008"));
    mostra("registro 90", Registro90_CAT9807());
    Finaliza_NF_Paulista();

    /* Uma execução própria, com o desfecho de cada registro como dados. */
    TavroExecucao *nf = NULL;
    char porque[512];
    CreateDirectoryA("saida-desfecho", NULL);
    if (TavroAbreExecucao("saida-desfecho", ".", &nf, porque, sizeof porque) != 0) {
        printf("%s\n", porque);
        return 1;
    }
    TavroDesfecho *d = TavroCriaDesfecho();
    const char *parcela[] = {"1,00", "31/02/2008"};
    if (TavroEnviaRegistro(nf, TAVRO_CAT9807, 22, parcela, 2, d) != 0) {
        TavroMensagem m;
        TavroDesfechoMensagem(d, 0, &m);
        printf("desfecho     %d no campo %d (%s)\n", (int)m.codigo, (int)m.campo, m.rotulo);
    }
    TavroLiberaDesfecho(d);
    TavroFechaExecucao(nf);
    return 0;
}
