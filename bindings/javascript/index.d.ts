// Types of the Tavrolib package.

/** A value for a field: a string (amounts with the decimal comma, "15,00"),
 * null or undefined (the empty text), or for an amount an integer of cents
 * (1500 or 1500n is "15,00"); a number with decimals is refused. */
export type Valor = string | number | bigint | null | undefined;

/** One message of a record's outcome. */
export interface Mensagem {
  /** The number the error file's line starts with (-18); 0 for an observation without one. */
  codigo: number;
  /** The field it concerns, from 1 as the record's parameters; 0: the record as a whole. */
  campo: number;
  /** That field's label ("" for 0). */
  rotulo: string;
  observacao: boolean;
  /** The text as the error file writes it. */
  texto: string;
  /** Its kind: an error, an observation, a blank field that must be filled,
   * or a write that failed (the record's line did not reach the file). */
  tipo: 'erro' | 'observacao' | 'nao_preenchido' | 'escrita';
}

/** What became of a record: accepted or not, its errors then its observations. */
export interface Resultado {
  aceito: boolean;
  mensagens: Mensagem[];
  /** The bytes the record's line takes in the file (UTF-8, CR LF included), written or not; 0 for none. */
  bytes: number;
}

export interface Contagem {
  aceitos: number;
  comObservacoes: number;
  rejeitados: number;
}

/** What a checked file is: whether it is a file of a layout at all, its
 * layout ("" when no line tells it), its lines, its first record 10's CNPJ
 * and dates ("" when none), and its findings by kind. */
export interface Resumo {
  reconhecido: boolean;
  leiaute: '' | 'CAT 98/07' | 'CAT 102/07';
  linhas: number;
  cnpj: string;
  inicio: string;
  fim: string;
  porNatureza: { arquivo: number; leiaute: number; campo: number; registro: number; trailer: number };
}

/** A finding of the checker. */
export interface Achado {
  linha: number;
  tipo: string;
  campo: number;
  rotulo: string;
  natureza: 'arquivo' | 'leiaute' | 'campo' | 'registro' | 'trailer';
  mensagem: string;
  /** The code of the record's check that finds it, as a run would give it; 0: none. */
  codigo: number;
}

/** A spreadsheet of CAT 98/07 invoices as the library reads it. */
export interface PlanilhaLida {
  /** The invoices read whole: each its first row, its record 20's fields,
   * and its items' (record 21) and instalments' (record 22) rows and fields,
   * as the records take them. */
  notas: { linha: number; campos: string[]; itens: { linha: number; campos: string[] }[];
    parcelas: { linha: number; campos: string[] }[] }[];
  /** Invoices refused for a problem. */
  recusadas: number;
  /** The columns "CNPJ do emitente", "Data de início" and "Data de fim" ("" when absent). */
  cabecalho: { cnpj: string; inicio: string; fim: string };
  /** Each problem: its line and column (0: the row) from 1, the column's
   * label, the "Número da NFVC" of the invoice it refuses ("" for none). */
  problemas: { linha: number; coluna: number; rotulo: string; nota: string; mensagem: string }[];
}

/** The three files of a run held in memory (a browser). */
export interface Arquivos {
  arquivo: Uint8Array | null;
  erros: Uint8Array | null;
  log: Uint8Array | null;
}

/** Fields as an array in the record's order, or by the header's parameter names. */
export type Campos = Valor[] | Record<string, Valor>;

export interface Execucao {
  registro(exportacao: string, campos?: Campos): Resultado;
  registro10_cat10207(campos: Campos): Resultado;
  registro20_cat10207(campos: Campos): Resultado;
  registro30_cat10207(campos: Campos): Resultado;
  registro40_cat10207(campos: Campos): Resultado;
  registro50_cat10207(campos: Campos): Resultado;
  registro60_cat10207(campos: Campos): Resultado;
  registro90_cat10207(campos?: Campos): Resultado;
  registro20_cat9807(campos: Campos): Resultado;
  registro21_cat9807(campos: Campos): Resultado;
  registro22_cat9807(campos: Campos): Resultado;
  registro90_cat9807(campos?: Campos): Resultado;
  contagem(tipo: number): Contagem;
  /** Ends the run; in a browser, the three files' bytes. */
  fecha(): Arquivos | null;
}

export interface Tavrolib {
  /** A run of its own: in node into the folder `saida` with the lists of the
   * folder `listas`; in a browser into memory, with the two lists' bytes. */
  abreExecucao(saida: string, listas: string | { cfop: Uint8Array; ncm: Uint8Array }): Execucao;
  /** The checker's findings on a file's bytes, or in node on its path. */
  confere(arquivo: Uint8Array | string, listas?: string | { cfop: Uint8Array; ncm: Uint8Array } | null): Achado[];
  /** The findings with the file's summary, as the library tells it. */
  conferencia(arquivo: Uint8Array | string, listas?: string | { cfop: Uint8Array; ncm: Uint8Array } | null):
    { achados: Achado[]; resumo: Resumo };
  /** A spreadsheet's invoices (its CSV bytes), read by the library. */
  lePlanilha(bytes: Uint8Array): PlanilhaLida;
  /** The spreadsheet's template (UTF-8 bytes with the byte-order mark). */
  modeloPlanilha(): Uint8Array;
  removeAlfaInvalid(texto: string | null): string;
  removeNumInvalid(texto: string | null): string;
  /** The messages the library showed (failed writes) since the last call. */
  mensagens(): string[];
  IsVIZorududeDate(data: string | null): boolean;
  vCPF(cpf: string | null): boolean;
  vCNPJ(cnpj: string | null): boolean;
  vUF(uf: string | null): boolean;
  vCEP_UF(cep: string | null, uf: string | null): boolean;
  vLeiaute(versao: string | null): boolean;
  vCST(cst: string | null): boolean;
  vInd_tipo_frete(tipo: string | null): boolean;
  vFunc_Reg(funcao: string | null): boolean;
  vxJust(justificativa: string | null, funcao: string | null): boolean;
  vtpNF(tipo: string | null): boolean;
  vSerie_NFVC(serie: string | null): boolean;
  vEntrega_Domicilio(entrega: string | null): boolean;
  vRealiza_Venda_Prazo(prazo: string | null): boolean;
  vTipo_Receita(tipo: string | null): boolean;
}

export interface Opcoes {
  /** Where the .wasm is (a URL) or its bytes; node finds it beside the package. */
  wasm?: string | URL | Uint8Array | ArrayBuffer;
  wasmBinary?: Uint8Array | ArrayBuffer;
}

/** Loads the module. */
export function carrega(opcoes?: Opcoes): Promise<Tavrolib>;

export interface DescricaoDoRegistro {
  exportacao: string;
  leiaute: 102 | 98;
  tipo: number;
  campos: { nome: string; decimais: number | null; rotulo: string | null }[];
}
export const REGISTROS: DescricaoDoRegistro[];

/** The checker's report of those findings, as ConfereArquivo_NF_Paulista
 * writes it (Windows-1252, a finding a line). */
export function relatorio(achados: Achado[]): Uint8Array;

/** In node, the folder of the code lists that come with the package; null elsewhere. */
export const LISTAS: string | null;

declare const tavrolib: {
  carrega: typeof carrega;
  relatorio: typeof relatorio;
  REGISTROS: typeof REGISTROS;
  LISTAS: typeof LISTAS;
};
export default tavrolib;
