// A typed host, checked with tsc --noEmit --strict against the installed package.
import { carrega, LISTAS, type Resultado, type Mensagem, type Achado } from 'tavrolib';

async function principal(saida: string): Promise<number> {
  const tavro = await carrega();
  if (LISTAS === null) return 1;
  const nf = tavro.abreExecucao(saida, LISTAS);
  const r: Resultado = nf.registro22_cat9807({ valor_parcela: 750n, data_vencimento: '31/02/2027' });
  const primeira: Mensagem | undefined = r.mensagens[0];
  const campo: number = primeira ? primeira.campo : 0;
  nf.fecha();
  const achados: Achado[] = tavro.confere(`${saida}/VIZorudude.txt`, LISTAS);
  const valido: boolean = tavro.vCPF('529.982.247-25');
  console.log(r.aceito, campo, achados.length, valido);
  return 0;
}

principal('saida').then(n => {
  if (n !== 0) throw new Error('the lists did not come with the package');
});
