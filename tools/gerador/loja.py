"""The distributor's master data of the stores ("40_CAD"): an ini file with one section per store
(branch and store codes), its keys in the distributor's order and its delivery routes as
repeated groups of keys."""

import datetime

from pacotes import Pacote, data, data_hora, le_data_hora, nome_pacote, numero, tipo

NOMES = ["DROGARIA SÃO JOÃO", "FARMÁCIA POPULAR DO CENTRO", "DROGARIA AÇORES", "FARMÁCIA SAÚDE & VIDA",
         "DROGARIA BOM PREÇO"]
CONDICOES = ["30/60/90 DIAS", "28 DIAS DIRETO", "À VISTA COM 3% DE DESCONTO", "45 DIAS"]
UFS = ["RJ", "SP", "MG", "SC", "RS", "PR"]

# Masks of the management system with what they give for a branch and a store.
MASCARAS = {
    "MASCARA_PEDIDOS": ("PED{0000000{.TXT", lambda f, l: f"PED{l:07d}.TXT"),
    "MASCARA_RETORNOS": ("RET#0000000#_{0000000{.TXT", lambda f, l: f"RET{f:07d}_{l:07d}.TXT"),
    "MASCARA_ESPELHOS": ("ESP$x$.XML", lambda f, l: "ESP*.XML"),
    "MASCARA_TITULOS": ("TIT{000000{.TXT", lambda f, l: f"TIT{l:06d}.TXT"),
    "MASCARA_PRECOS": ("PRE*0*$a$.TXT", lambda f, l: f"PRE{f - 1000}*.TXT"),
    "MASCARA_PROMOCOES": ("PROMOCOES.TXT", lambda f, l: "PROMOCOES.TXT"),
}


def argumentos(p):
    p.add_argument("--filial", type=int, default=1001, help="código da filial da distribuidora")
    p.add_argument("--loja", type=int, action="append", required=True, help="código de uma loja (repetível)")
    p.add_argument("--uf", help="estado das lojas (padrão: sorteado por loja)")
    p.add_argument("--rotas", type=int, default=2, help="rotas de entrega por loja")
    p.add_argument("--sem-optante", action="store_true", help="sem a chave OPTANTE_SIMPLES_NACIONAL")
    p.add_argument("--sem-mascara", action="append", default=[], metavar="CHAVE",
                   help="máscara escrita vazia (repetível)")
    p.add_argument("--erro", help="recusa da distribuidora: só a chave ERRO com este texto")
    p.add_argument("--quando", help="momento do cadastro, ddmmaaaahhmmss (padrão: agora)")


def digitos(aleatorio, n):
    return "".join(str(aleatorio.randrange(10)) for _ in range(n))


def sorteia_loja(aleatorio, filial, loja, args, momento):
    validade = momento.date() + datetime.timedelta(days=aleatorio.randrange(30, 720))
    valores = {
        "STATUS": aleatorio.choice(["A", ""]),
        "CODIGO_ANTIGO": str(aleatorio.randrange(10 ** 5, 10 ** 6)),
        "NOME": aleatorio.choice(NOMES),
        "CGC": digitos(aleatorio, 14),
        "VALIDADE_CGC": validade.strftime("%d/%m/%Y"),
        "INSCRICAO_ESTADUAL": digitos(aleatorio, 12),
        "LICENCA_SECR_SAUDE": str(aleatorio.randrange(10 ** 5, 10 ** 8)),
        "VALIDADE_LICENCA": (validade + datetime.timedelta(days=90)).strftime("%d/%m/%Y"),
        "LIMITE_DE_ENDIVIDAMENTO": str(aleatorio.randrange(100000, 10 ** 8)),
        "SALDO_FINAL": str(aleatorio.randrange(-10 ** 6, 10 ** 7)),
        "Medicamento": aleatorio.choice(CONDICOES),
        "Perfumaria": aleatorio.choice(CONDICOES),
        "UF": aleatorio.choice(UFS),
        "USUARIO": f"loja{loja}",
        "SENHA": digitos(aleatorio, 4) + "Sx" + digitos(aleatorio, 4),
        "PV": aleatorio.choice(["S", "N"]),
    }
    if args.uf:
        valores["UF"] = args.uf
    if not args.sem_optante:
        valores["OPTANTE_SIMPLES_NACIONAL"] = aleatorio.choice(["S", "N"])
    esperadas = {}
    for chave, (mascara, expande) in MASCARAS.items():
        vazia = chave in args.sem_mascara
        valores[chave] = "" if vazia else mascara
        if not vazia:
            esperadas[chave] = expande(filial, loja)
    rotas = []
    for n in range(args.rotas):
        saida = datetime.time(aleatorio.randrange(6, 18), aleatorio.choice([0, 15, 30, 45]))
        fechamento = datetime.time(saida.hour - 2, saida.minute)
        rotas.append({"rota": f"R{n + 1:02d}{aleatorio.choice('ABCDEF')}", "expedicao": saida.strftime("%H:%M"),
                      "fechamento": fechamento.strftime("%H:%M")})
    return {"loja": loja, "valores": valores, "mascaras": esperadas, "rotas": rotas}


def linhas_loja(filial, loja):
    linhas = [f"[{numero(filial, 7)}{numero(loja['loja'], 7)}]"]
    linhas += [f"{chave}={valor}" for chave, valor in loja["valores"].items()]
    for rota in loja["rotas"]:
        linhas += [f"ROTA={rota['rota']}", f"HORARIO_EXPEDICAO={rota['expedicao']}",
                   f"HORARIO_FECHAMENTO={rota['fechamento']}"]
    return linhas + [""]


@tipo("cadastro", "dados cadastrais das lojas (40_CAD)", argumentos)
def gera_cadastro(args, aleatorio):
    momento = le_data_hora(args.quando) if args.quando else datetime.datetime.now().replace(microsecond=0)
    nome = nome_pacote("AD", args.filial, args.loja[0], data_hora(momento))
    if args.erro:
        return [Pacote(nome, ["[ERRO]", f"ERRO={args.erro}"], {"filial": args.filial, "erro": args.erro})]
    lojas = [sorteia_loja(aleatorio, args.filial, loja, args, momento) for loja in args.loja]
    linhas = [f"; Cadastro gerado em {data(momento)}"]
    for loja in lojas:
        linhas += linhas_loja(args.filial, loja)
    return [Pacote(nome, linhas, {"filial": args.filial, "lojas": lojas})]
