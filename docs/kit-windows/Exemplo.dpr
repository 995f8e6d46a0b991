{ Exemplo de programa em Delphi / Free Pascal que usa a Tavrolib: grava o
  registro 10 e uma parcela na pasta "saida", com as listas desta pasta, e
  mostra o desfecho de uma parcela recusada.
  Delphi: abra Exemplo.dpr com Tavrolib.pas na mesma pasta e compile.
  Free Pascal: fpc -Mdelphi Exemplo.dpr }
program Exemplo;

{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}
{$APPTYPE CONSOLE}

uses
  SysUtils, Tavrolib;

var
  Execucao, Desfecho: Pointer;
  Campos: array[0..1] of PAnsiChar;
  Mensagem: TTavroMensagem;
begin
  ForceDirectories('saida');
  if Inicia_NF_Paulista('saida', '.') <> 0 then
    Halt(1);
  WriteLn('registro 10: ', Registro10_CAT10207('1,00', '11222333000181', '10/10/2007', '17/10/2007'));
  WriteLn('registro 22: ', Registro22_CAT9807('1,00', '12/02/2008'));
  Finaliza_NF_Paulista;

  ForceDirectories('saida-desfecho');
  if TavroAbreExecucao(PAnsiChar(ParaCaminhoUtf8('saida-desfecho')), '.', Execucao, nil, 0) <> 0 then
    Halt(1);
  Desfecho := TavroCriaDesfecho;
  Campos[0] := '1,00';
  Campos[1] := '31/02/2008';
  if (TavroEnviaRegistro(Execucao, TAVRO_CAT9807, 22, @Campos[0], 2, Desfecho) <> 0) and
     (TavroDesfechoMensagem(Desfecho, 0, Mensagem) = 0) then
    WriteLn('desfecho: ', Mensagem.codigo, ' no campo ', Mensagem.campo, ' (', AnsiString(Mensagem.rotulo), ')');
  TavroLiberaDesfecho(Desfecho);
  TavroFechaExecucao(Execucao);
end.
