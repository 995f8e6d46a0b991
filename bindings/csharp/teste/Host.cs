// A C# host that knows Tavrolib only through the Tavrolib assembly (built
// from Tavrolib.cs): it opens a run, sends every line of a record file
// (UTF-8, as `tavro exemplo --registros` prints it) to its method, and ends
// the run; then the run object's rules, the filters and the validators.
//   mono host.exe REGISTROS SAIDA LISTAS
using System;
using System.IO;
using System.Text;
using Tavrolib;

static class Host
{
    static string[] f = new string[0];

    // Field i (from 0); an absent or empty field is null.
    static string P(int i) { return i < f.Length && f[i] != "" ? f[i] : null; }

    static bool Envia(Execucao nf, string linha, bool leiaute98)
    {
        var partes = linha.Split('|');
        string tipo = partes[0];
        f = new string[partes.Length - 1];
        Array.Copy(partes, 1, f, 0, f.Length);
        switch (tipo)
        {
            case "10": return nf.Registro10_CAT10207(P(0), P(1), P(2), P(3));
            case "20":
                if (f.Length == 23)
                    return nf.Registro20_CAT10207(P(0), P(1), P(2), P(3), P(4), P(5), P(6), P(7), P(8), P(9),
                        P(10), P(11), P(12), P(13), P(14), P(15), P(16), P(17), P(18), P(19), P(20), P(21), P(22));
                return nf.Registro20_CAT9807(P(0), P(1), P(2), P(3), P(4), P(5), P(6), P(7), P(8), P(9), P(10),
                    P(11), P(12), P(13), P(14), P(15), P(16), P(17), P(18), P(19), P(20), P(21), P(22), P(23), P(24),
                    P(25), P(26), P(27), P(28), P(29), P(30), P(31), P(32), P(33), P(34));
            case "30":
                return nf.Registro30_CAT10207(P(0), P(1), P(2), P(3), P(4), P(5), P(6), P(7), P(8), P(9), P(10));
            case "40":
                return nf.Registro40_CAT10207(P(0), P(1), P(2), P(3), P(4), P(5), P(6), P(7), P(8), P(9), P(10),
                    P(11), P(12), P(13));
            case "50":
                return nf.Registro50_CAT10207(P(0), P(1), P(2), P(3), P(4), P(5), P(6), P(7), P(8), P(9), P(10),
                    P(11), P(12), P(13), P(14));
            case "60": return nf.Registro60_CAT10207(P(0), P(1), P(2));
            case "21": return nf.Registro21_CAT9807(P(0), P(1), P(2), P(3), P(4), P(5), P(6), P(7));
            case "22": return nf.Registro22_CAT9807(P(0), P(1));
            case "90": return leiaute98 ? nf.Registro90_CAT9807() : nf.Registro90_CAT10207();
        }
        return false;
    }

    static int Main(string[] args)
    {
        if (args.Length != 3)
        {
            Console.Error.WriteLine("uso: mono host.exe REGISTROS SAIDA LISTAS");
            return 2;
        }
        var mensagens = new StringBuilder();
        Biblioteca.DefineTratadorMensagem(t => mensagens.AppendLine(Biblioteca.De1252(t)));
        var linhas = File.ReadAllLines(args[0], new UTF8Encoding(false));
        bool leiaute98 = Array.Exists(linhas, l => l.StartsWith("21|"));
        int falhas = 0;
        Execucao fechada;
        using (var nf = new Execucao(args[1], args[2]))
        {
            foreach (var l in linhas)
                if (l != "" && !Envia(nf, l, leiaute98)) falhas++;
            try { new Execucao(args[1], args[2]); falhas++; }
            catch (InvalidOperationException) { }  // one run at a time
            fechada = nf;
        }
        try { fechada.Registro60_CAT10207("a", "b", "c"); falhas++; }
        catch (ObjectDisposedException) { }  // never into another run

        // A handler that throws: the record's outcome stands, and later
        // messages still reach the handler that replaces it.
        var vistas = 0;
        var pastaErro = args[1] + "-tratador";
        System.IO.Directory.CreateDirectory(pastaErro);
        using (var nf = new Execucao(pastaErro, args[2]))
        {
            System.IO.Directory.CreateDirectory(System.IO.Path.Combine(pastaErro, "erro_VIZorudude.txt"));
            Biblioteca.DefineTratadorMensagem(t => { throw new InvalidOperationException("host"); });
            try { if (nf.Registro22_CAT9807("", "12/01/2027")) falhas++; }
            catch (Exception) { falhas++; }  // never out of the record call
            Biblioteca.DefineTratadorMensagem(t => vistas++);
            if (nf.Registro22_CAT9807("", "12/01/2027") || vistas != 1) falhas++;
            System.IO.Directory.Delete(System.IO.Path.Combine(pastaErro, "erro_VIZorudude.txt"));
        }
        Biblioteca.DefineTratadorMensagem(t => mensagens.AppendLine(Biblioteca.De1252(t)));

        // An outcome read as data: an invalid due date of record 22 is error -2 of field 2.
        var pasta = args[1] + "-desfecho";
        System.IO.Directory.CreateDirectory(pasta);
        using (var nf = new Execucao(pasta, args[2]))
        {
            var r = nf.Registro22_CAT9807("1,00", "31/02/2026");
            if (r || r.Mensagens.Count != 1 || r.Mensagens[0].Codigo != -2 || r.Mensagens[0].Campo != 2 ||
                r.Mensagens[0].Rotulo != "Data de vencimento da parcela")
                falhas++;
        }

        // The filters and the validators, as a host would use them.
        if (Biblioteca.RemoveAlfaInvalid("a|b S\u00e3o") != "ab S\u00e3o") falhas++;
        if (Biblioteca.RemoveNumInvalid("R$ 1.234,56") != "1234,56") falhas++;
        if (!Biblioteca.vCNPJ("11222333000181") || Biblioteca.vCPF("529.982.247-26")) falhas++;
        try { Biblioteca.vUF("\u2603"); falhas++; }
        catch (ArgumentException e) { if (!e.Message.Contains("U+2603")) falhas++; }
        Biblioteca.DefineTratadorMensagem(null);
        if (mensagens.Length != 0) Console.Error.Write(mensagens);
        if (falhas != 0) Console.Error.WriteLine(falhas + " falha(s)");
        return falhas == 0 && mensagens.Length == 0 ? 0 : 1;
    }
}
