// The ECMAScript module entry: the same API as index.cjs.
import tavrolib from './index.cjs';

export const { carrega, relatorio, REGISTROS, LISTAS } = tavrolib;
export default tavrolib;
