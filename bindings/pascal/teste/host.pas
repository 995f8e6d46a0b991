{ A Free Pascal host that knows Tavrolib only through the unit Tavrolib.pas:
  it sends every line of a record file (UTF-8, as `tavro exemplo --registros`
  prints it) to its export and ends the run.
    host REGISTROS SAIDA LISTAS }
program host;

{$MODE DELPHI}{$H+}

uses
  SysUtils, Classes, Tavrolib;

var
  F: array of RawByteString;

{ Field I (from 0) as Windows-1252 bytes; an absent or empty field is nil. }
function P(I: Integer): PAnsiChar;
begin
  if (I < Length(F)) and (F[I] <> '') then
    Result := PAnsiChar(F[I])
  else
    Result := nil;
end;

function Envia(const Linha: UTF8String): Int32;
var
  Partes: TStringList;
  Tipo: string;
  I: Integer;
begin
  Partes := TStringList.Create;
  try
    Partes.StrictDelimiter := True;
    Partes.Delimiter := '|';
    Partes.DelimitedText := Linha;
    Tipo := Partes[0];
    SetLength(F, Partes.Count - 1);
    for I := 1 to Partes.Count - 1 do
      F[I - 1] := Para1252(UTF8Decode(Partes[I]));
  finally
    Partes.Free;
  end;
  if Tipo = '10' then
    Result := Registro10_CAT10207(P(0), P(1), P(2), P(3))
  else if (Tipo = '20') and (Length(F) = 23) then
    Result := Registro20_CAT10207(P(0), P(1), P(2), P(3), P(4), P(5), P(6), P(7), P(8), P(9), P(10), P(11), P(12),
      P(13), P(14), P(15), P(16), P(17), P(18), P(19), P(20), P(21), P(22))
  else if Tipo = '30' then
    Result := Registro30_CAT10207(P(0), P(1), P(2), P(3), P(4), P(5), P(6), P(7), P(8), P(9), P(10))
  else if Tipo = '40' then
    Result := Registro40_CAT10207(P(0), P(1), P(2), P(3), P(4), P(5), P(6), P(7), P(8), P(9), P(10), P(11), P(12),
      P(13))
  else if Tipo = '50' then
    Result := Registro50_CAT10207(P(0), P(1), P(2), P(3), P(4), P(5), P(6), P(7), P(8), P(9), P(10), P(11), P(12),
      P(13), P(14))
  else if Tipo = '60' then
    Result := Registro60_CAT10207(P(0), P(1), P(2))
  else if Tipo = '20' then
    Result := Registro20_CAT9807(P(0), P(1), P(2), P(3), P(4), P(5), P(6), P(7), P(8), P(9), P(10), P(11), P(12),
      P(13), P(14), P(15), P(16), P(17), P(18), P(19), P(20), P(21), P(22), P(23), P(24), P(25), P(26), P(27),
      P(28), P(29), P(30), P(31), P(32), P(33), P(34))
  else if Tipo = '21' then
    Result := Registro21_CAT9807(P(0), P(1), P(2), P(3), P(4), P(5), P(6), P(7))
  else if Tipo = '22' then
    Result := Registro22_CAT9807(P(0), P(1))
  else
    Result := -2;
end;

var
  Linhas: TStringList;
  I, Falhas: Integer;
  Leiaute98: Boolean;
  Limpo: PAnsiChar;
  Pasta: string;
  Execucao, Desfecho: Pointer;
  Campos: array[0..1] of PAnsiChar;
  Mensagem: TTavroMensagem;
begin
  if ParamCount <> 3 then
  begin
    WriteLn(StdErr, 'uso: host REGISTROS SAIDA LISTAS');
    Halt(2);
  end;
  Linhas := TStringList.Create;
  Linhas.LoadFromFile(ParamStr(1));
  Falhas := 0;
  Leiaute98 := False;
  if Inicia_NF_Paulista(PAnsiChar(ParaCaminho(UTF8Decode(ParamStr(2)))), PAnsiChar(ParaCaminho(UTF8Decode(ParamStr(3))))) <> 0 then
    Halt(1);
  for I := 0 to Linhas.Count - 1 do
  begin
    if Copy(Linhas[I], 1, 3) = '21|' then
      Leiaute98 := True;
    if Linhas[I] = '90' then
    begin
      if Leiaute98 then
        Inc(Falhas, Ord(Registro90_CAT9807 <> 0))
      else
        Inc(Falhas, Ord(Registro90_CAT10207 <> 0));
    end
    else if Linhas[I] <> '' then
      Inc(Falhas, Ord(Envia(UTF8String(Linhas[I])) <> 0));
  end;
  Finaliza_NF_Paulista;
  Linhas.Free;

  { The filters and a validator, as a host would use them. }
  Limpo := nil;
  RemoveAlfaInvalid(Limpo, PAnsiChar(Para1252('a|b S' + #$00E3 + 'o')));
  if (Limpo = nil) or (RawByteString(Limpo) <> 'ab S'#$E3'o') then
    Inc(Falhas);
  LiberaTexto(Limpo);
  if not vCNPJ('11222333000181') then
    Inc(Falhas);

  { A run of its own, and an outcome read as data: an invalid due date of
    record 22 is error -2 of field 2. }
  Pasta := ParamStr(2) + '-desfecho';
  MkDir(Pasta);
  if TavroAbreExecucao(PAnsiChar(ParaCaminhoUtf8(UTF8Decode(Pasta))), PAnsiChar(ParaCaminhoUtf8(UTF8Decode(ParamStr(3)))),
                       Execucao, nil, 0) <> 0 then
    Inc(Falhas)
  else
  begin
    Desfecho := TavroCriaDesfecho;
    Campos[0] := '1,00';
    Campos[1] := '31/02/2026';
    if (TavroEnviaRegistro(Execucao, TAVRO_CAT9807, 22, @Campos[0], 2, Desfecho) <> -1) or
       (TavroDesfechoQuantidade(Desfecho) <> 1) or (TavroDesfechoMensagem(Desfecho, 0, Mensagem) <> 0) or
       (Mensagem.codigo <> -2) or (Mensagem.campo <> 2) or (AnsiString(Mensagem.rotulo) <> 'Data de vencimento da parcela') then
      Inc(Falhas);
    TavroLiberaDesfecho(Desfecho);
    TavroFechaExecucao(Execucao);
  end;
  if Falhas <> 0 then
  begin
    WriteLn(StdErr, Falhas, ' falha(s)');
    Halt(1);
  end;
end.
