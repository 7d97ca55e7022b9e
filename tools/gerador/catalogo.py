"""The distributor's catalogue of one state ("40_CPC") and the stock levels that follow it
("40_CPE").

The catalogue is drawn from the seed alone: every kind that goes with it (stock levels,
promotions, new items, returnable items) draws the same catalogue first from the same seed and
number of products, so its product codes are the catalogue's.
"""

from pacotes import Pacote, centavos, confere_registro, nome_pacote, numero, texto, tipo
from pedidos import codigo_de_barras

GRUPOS = [
    (10, "ANALGÉSICOS E ANTITÉRMICOS"),
    (20, "ANTIBIÓTICOS"),
    (30, "ANTI-INFLAMATÓRIOS"),
    (40, "ANTI-HIPERTENSIVOS"),
    (50, "ANTIDIABÉTICOS"),
    (60, "ANTIALÉRGICOS"),
    (70, "APARELHO DIGESTIVO"),
    (80, "VITAMINAS E SUPLEMENTOS"),
    (90, "DERMATOLÓGICOS"),
    (100, "SISTEMA NERVOSO CENTRAL"),
    (200, "HIGIENE PESSOAL"),
    (210, "CABELOS"),
    (220, "PROTEÇÃO SOLAR"),
    (230, "INFANTIL"),
]

LABORATORIOS = [
    "EMS S/A",
    "EUROFARMA LABORATÓRIOS S.A.",
    "MEDLEY FARMACÊUTICA LTDA",
    "ACHÉ LABORATÓRIOS FARMACÊUTICOS S.A.",
    "NEO QUÍMICA COMÉRCIO E INDÚSTRIA LTDA",
    "GERMED FARMACÊUTICA LTDA",
    "PRATI DONADUZZI & CIA LTDA",
    "CIMED INDÚSTRIA DE MEDICAMENTOS LTDA",
    "LABORATÓRIO TEUTO BRASILEIRO S/A",
    "BIOLAB SANUS FARMACÊUTICA LTDA",
    "LIBBS FARMACÊUTICA LTDA",
    "SANOFI-AVENTIS FARMACÊUTICA LTDA",
    "NOVARTIS BIOCIÊNCIAS S.A.",
    "BAYER S.A.",
    "ABBOTT LABORATÓRIOS DO BRASIL LTDA",
    "NATULAB LABORATÓRIO S.A.",
]

LABORATORIOS_PERFUMARIA = [
    "JOHNSON & JOHNSON DO BRASIL",
    "L'ORÉAL BRASIL COMERCIAL DE COSMÉTICOS",
    "COLGATE-PALMOLIVE COMERCIAL LTDA",
    "PROCTER & GAMBLE DO BRASIL",
    "NIVEA - BEIERSDORF INDÚSTRIA E COMÉRCIO",
    "KIMBERLY-CLARK BRASIL",
]

# Active ingredient, its group, strengths in mg and presentations.
PRINCIPIOS = [
    ("DIPIRONA SÓDICA", 10, [500, 1000], ["CPR", "GTS", "SOL ORAL"]),
    ("PARACETAMOL", 10, [500, 750], ["CPR", "GTS", "SUSP"]),
    ("AMOXICILINA", 20, [250, 500, 875], ["CAP", "SUSP", "CPR"]),
    ("AZITROMICINA", 20, [500], ["CPR", "SUSP"]),
    ("CEFALEXINA", 20, [500], ["CAP", "SUSP"]),
    ("IBUPROFENO", 30, [200, 400, 600], ["CPR", "GTS", "CAP"]),
    ("NIMESULIDA", 30, [100], ["CPR", "GTS"]),
    ("DICLOFENACO SÓDICO", 30, [50], ["CPR", "GEL", "AMP"]),
    ("LOSARTANA POTÁSSICA", 40, [25, 50, 100], ["CPR"]),
    ("CAPTOPRIL", 40, [25, 50], ["CPR"]),
    ("ENALAPRIL", 40, [10, 20], ["CPR"]),
    ("METFORMINA", 50, [500, 850], ["CPR"]),
    ("GLIBENCLAMIDA", 50, [5], ["CPR"]),
    ("LORATADINA", 60, [10], ["CPR", "XPE"]),
    ("DESLORATADINA", 60, [5], ["CPR", "XPE"]),
    ("OMEPRAZOL", 70, [20, 40], ["CAP"]),
    ("PANTOPRAZOL", 70, [20, 40], ["CPR"]),
    ("BROMOPRIDA", 70, [10], ["CAP", "GTS"]),
    ("ÁCIDO ASCÓRBICO", 80, [500, 1000], ["CPR EFERV", "GTS"]),
    ("COLECALCIFEROL", 80, [7000, 50000], ["CAP", "GTS"]),
    ("CETOCONAZOL", 90, [20], ["CREME", "SHAMPOO"]),
    ("DEXAMETASONA", 90, [1], ["CREME", "ELIXIR"]),
    ("SERTRALINA", 100, [50, 100], ["CPR"]),
    ("CLONAZEPAM", 100, [2], ["CPR", "GTS"]),
]

PERFUMARIA = [
    ("SABONETE LÍQUIDO", 200, ["250ML", "500ML"]),
    ("CREME DENTAL", 200, ["90G", "180G"]),
    ("DESODORANTE AEROSOL", 200, ["150ML"]),
    ("SHAMPOO ANTICASPA", 210, ["200ML", "400ML"]),
    ("CONDICIONADOR", 210, ["200ML"]),
    ("PROTETOR SOLAR FPS 50 LOÇÃO", 220, ["120ML", "200ML"]),
    ("FRALDA INFANTIL", 230, ["P C/30", "M C/26", "G C/24"]),
    ("LENÇO UMEDECIDO", 230, ["C/48", "C/96"]),
]

UNIDADES = {"CPR": "CAIXA", "CAP": "CAIXA", "CPR EFERV": "TUBO", "GTS": "FRASCO", "SOL ORAL": "FRASCO",
            "SUSP": "FRASCO", "XPE": "FRASCO", "ELIXIR": "FRASCO", "GEL": "BISNAGA", "CREME": "BISNAGA",
            "SHAMPOO": "FRASCO", "AMP": "AMPOLA"}

ARMAZENAMENTO = ["CONSERVAR EM TEMPERATURA AMBIENTE (15 A 30 ºC)", "PROTEGER DA LUZ E DA UMIDADE",
                 "CONSERVAR SOB REFRIGERAÇÃO (2 A 8 ºC)"]

MOTIVOS_DEVOLUCAO = [
    (1, "001", 1, 0, "AVARIA", "N", "N", "S"),
    (2, "001", 2, 1, "EMBALAGEM VIOLADA NA ENTREGA", "S", "S", "A"),
    (3, "001", 2, 1, "PRODUTO VENCIDO OU PRÓXIMO DO VENCIMENTO", "S", "N", "A"),
    (4, "001", 1, 0, "PEDIDO EM DUPLICIDADE", "N", "N", "A"),
    (5, "001", 1, 0, "PRODUTO NÃO SOLICITADO", "N", "S", "A"),
]


def sorteia_produto(aleatorio, codigo):
    """One product, with its fields as the file writes them (the codes of the record, not texts)."""
    medicamento = aleatorio.random() < 0.75
    if medicamento:
        nome, grupo, doses, formas = aleatorio.choice(PRINCIPIOS)
        forma = aleatorio.choice(formas)
        embalagem = aleatorio.choice([10, 14, 20, 28, 30, 60]) if forma.startswith(("CPR", "CAP")) else 1
        descricao = f"{nome} {aleatorio.choice(doses)}MG {forma}" + (f" C/{embalagem}" if embalagem > 1 else "")
        laboratorio = aleatorio.choice(LABORATORIOS)
        unidade = UNIDADES[forma]
        tarja = aleatorio.choices(["P", "V", " "], [2, 50, 48])[0]
        categoria = aleatorio.choice("GRS ")
        fabrica = aleatorio.randrange(150, 40000) / 100
    else:
        nome, grupo, tamanhos = aleatorio.choice(PERFUMARIA)
        descricao = f"{nome} {aleatorio.choice(tamanhos)}"
        embalagem = 1
        laboratorio = aleatorio.choice(LABORATORIOS_PERFUMARIA)
        unidade = "UNIDADE"
        tarja = " "
        categoria = " "
        fabrica = aleatorio.randrange(190, 9000) / 100
    return {
        "codigo": codigo,
        "codigo_de_barras": numero(codigo_de_barras(aleatorio), 14),
        "descricao": descricao,
        "controle": "M" if medicamento and aleatorio.random() < 0.8 else "L",
        "grupo": grupo,
        "preco_fabrica": fabrica,
        "preco_consumidor": round(fabrica * 1.3859, 2),
        "tarja": tarja,
        "embalagem": embalagem,
        "unidade": unidade,
        "oneroso": aleatorio.choice("SN"),
        "unitaria": embalagem,
        "psicotropico": "S" if tarja == "P" else "N",
        "classificacao_fiscal": "30049099" if medicamento else "33049990",
        "icms": aleatorio.choice("ISTT"),
        "percentual_icms": aleatorio.choice([12.0, 17.0, 18.0]),
        "laboratorio": laboratorio,
        "piscofins": aleatorio.choice("FIN"),
        "tipo": "1" if medicamento else "2",
        "nivel": aleatorio.choices("NBS", [80, 15, 5])[0],
        "categoria": categoria,
        "restrito": "S" if aleatorio.random() < 0.03 else "N",
        "armazenamento": aleatorio.choice(ARMAZENAMENTO),
        "prazo": aleatorio.choice(["030", "015", "   "]),
        "aceita": "N" if aleatorio.random() < 0.1 else "S",
    }


def sorteia_catalogo(aleatorio, quantidade):
    """`quantidade` products with distinct 6-digit codes, in code order."""
    codigos = sorted(aleatorio.sample(range(100000, 1000000), quantidade))
    return [sorteia_produto(aleatorio, codigo) for codigo in codigos]


def registro_grupo(codigo, descricao):
    return confere_registro("0" + numero(codigo, 4) + texto(descricao, 40), 45)


def registro_produto(p):
    return confere_registro(
        "1" + numero(p["codigo"], 6) + p["codigo_de_barras"] + texto(p["descricao"], 40) + p["controle"]
        + numero(p["grupo"], 4) + centavos(p["preco_fabrica"], 7) + centavos(p["preco_consumidor"], 7) + p["tarja"]
        + numero(p["embalagem"], 4) + texto(p["unidade"], 20) + p["oneroso"] + numero(p["unitaria"], 7)
        + p["psicotropico"] + texto(p["classificacao_fiscal"], 10) + p["icms"] + centavos(p["percentual_icms"], 5)
        + texto(p["laboratorio"], 60) + p["piscofins"] + p["tipo"] + p["nivel"] + p["categoria"] + p["restrito"]
        + texto(p["armazenamento"], 60) + p["prazo"] + p["aceita"], 259)


def registro_motivo(m):
    codigo, empresa, nivel, pai, descricao, origem, tipo_item, analitico = m
    return confere_registro("2" + numero(codigo, 4) + empresa + numero(nivel, 2) + numero(pai, 4)
                            + texto(descricao, 60) + origem + tipo_item + analitico, 77)


# --- Arguments shared by the kinds that go with a catalogue ---------------------------------

def argumentos_catalogo(p):
    p.add_argument("--filial", type=int, default=1001, help="código da filial da distribuidora")
    p.add_argument("--uf", default="RS", help="estado do catálogo (como vai no nome do pacote)")
    p.add_argument("--produtos", type=int, default=200, help="produtos do catálogo")


def catalogo_de(args, aleatorio):
    return sorteia_catalogo(aleatorio, args.produtos)


# --- Catalogue ------------------------------------------------------------------------------

def argumentos_cadastro(p):
    argumentos_catalogo(p)
    p.add_argument("--loja", type=int, default=0, help="código de loja do nome (não é lido pela loja)")
    p.add_argument("--simples", action="store_true", help="catálogo das lojas do Simples (nome com \"_SN\")")
    p.add_argument("--grupos-depois", action="store_true", help="grupos depois dos produtos")
    p.add_argument("--sem-motivos", action="store_true", help="sem os motivos de devolução (registro 2)")
    p.add_argument("--resumido", action="store_true", help="resumo sem a lista dos produtos")


@tipo("catalogo", "catálogo de produtos de um estado (40_CPC)", argumentos_cadastro)
def gera_catalogo(args, aleatorio):
    produtos = catalogo_de(args, aleatorio)
    grupos = [registro_grupo(c, d) for c, d in GRUPOS]
    linhas = [registro_produto(p) for p in produtos]
    linhas = linhas + grupos if args.grupos_depois else grupos + linhas
    motivos = [] if args.sem_motivos else MOTIVOS_DEVOLUCAO
    linhas += [registro_motivo(m) for m in motivos]
    nome = nome_pacote("PC", args.filial, args.loja, args.uf + ("_SN" if args.simples else ""))
    resumo = {"filial": args.filial, "uf": args.uf, "quantidade": len(produtos),
              "grupos": {str(c): d for c, d in GRUPOS},
              "motivos": [list(m) for m in motivos]}
    if not args.resumido:
        resumo["produtos"] = produtos
    return [Pacote(nome, linhas, resumo)]


# --- Stock levels ---------------------------------------------------------------------------

def argumentos_estoque(p):
    argumentos_catalogo(p)
    p.add_argument("--loja", type=int, default=0, help="código de loja do nome (não é lido pela loja)")
    p.add_argument("--linhas", type=int, help="produtos do catálogo com nível novo (padrão: todos)")
    p.add_argument("--ausentes", type=int, default=0, help="linhas de produtos que não estão no catálogo")
    p.add_argument("--niveis", default="BNS", help="letras de nível sorteadas")


@tipo("estoque", "níveis de estoque de um estado (40_CPE)", argumentos_estoque)
def gera_estoque(args, aleatorio):
    produtos = catalogo_de(args, aleatorio)
    escolhidos = produtos if args.linhas is None else aleatorio.sample(produtos, args.linhas)
    codigos = {p["codigo"] for p in produtos}
    niveis = [{"codigo": p["codigo"], "nivel": aleatorio.choice(args.niveis)} for p in escolhidos]
    while len(niveis) < len(escolhidos) + args.ausentes:
        codigo = aleatorio.randrange(1000000, 10 ** 13)
        if codigo not in codigos:
            niveis.append({"codigo": codigo, "nivel": aleatorio.choice(args.niveis), "ausente": True})
    linhas = [confere_registro(numero(n["codigo"], 13) + n["nivel"], 14) for n in niveis]
    nome = nome_pacote("PE", args.filial, args.loja, args.uf)
    return [Pacote(nome, linhas, {"filial": args.filial, "uf": args.uf, "niveis": niveis})]
