"""The distributor's invoices for a store: the invoice mirror ("40_CEN", fixed-width records of the
invoice, its bills, items and batches, the programme name and the electronic-invoice keys) and
the electronic invoice's XML ("40_CNE")."""

import datetime

from pacotes import Pacote, centavos, confere_registro, data, nome_pacote, numero, texto, tipo

PROGRAMAS = ["PROGRAMA FARMÁCIA POPULAR", "OL GENÉRICOS", "OL DERMOCOSMÉTICOS", "CONVÊNIO SAÚDE"]

# Amounts of the invoice record: positions 102 to 305, twelve digits each, in this order.
TOTAIS_NOTA = ["VALOR_LIQUIDO_DA_NOTA", "VALOR_TOTAL_DA_NOTA", "VALOR_BASE_ICMS_TOTAL", "VALOR_ICMS_TOTAL",
               "VALOR_BASE_CALCULO_RED", "VALOR_ICMS_BASE_CALC_RED", "VALOR_BASE_CALCULO_ST", "VALOR_ST",
               "VALOR_DESCONTO_PRECO", "VALOR_DESCONTO_PADRAO", "VALOR_DESCONTO_PROMOC", "VALOR_DESCONTO_ITEM",
               "VALOR_BASE_CALCULO_IPI", "VALOR_IPI", "VALOR_REPASSE", "VALOR_DESPESAS", "VALOR_FRETE"]

# Fields of the item record: (position, width, field); rates and amounts in hundredths.
CAMPOS_ITEM = [(74, 12, "PRECO_FABRICA"), (86, 12, "PRECO_CONSUMIDOR"), (105, 12, "VALOR_BASE_ST"),
               (117, 12, "VALOR_ST"), (129, 5, "ALIQUOTA_ICMS"), (134, 12, "BASE_DE_CALCULO_ICMS"),
               (146, 12, "VALOR_ICMS"), (158, 5, "PERCENTUAL_IPI"), (163, 12, "VALOR_BASE_IPI"),
               (187, 5, "PERCENTUAL_REPASSE_ITEM"), (192, 12, "VALOR_REPASSE"),
               (204, 5, "PERCENTUAL_DESCONTO_PRECO"), (209, 12, "VALOR_DESCONTO_PRECO"),
               (221, 5, "PERCENTUAL_DESCONTO_ITEM"), (226, 12, "VALOR_DESCONTO_ITEM"),
               (238, 12, "VALOR_DESCONTO_PADRAO"), (250, 12, "VALOR_DESCONTO_PROMOC"), (262, 12, "VALOR_BRUTO"),
               (274, 12, "VALOR_UNITARIO"), (286, 12, "VALOR_TOTAL_ITEM"), (309, 12, "VALOR_BASE_CALCULO_RED"),
               (321, 12, "VALOR_ICMS_BASE_CALC_RED"), (333, 12, "VALOR_BASE_CALC_ICMS_ST"),
               (345, 12, "VALOR_ICMS_ST"), (357, 5, "PERCENTUAL_DESC_PADRAO"), (362, 5, "PERCENTUAL_DESC_PROMOC")]


def registro(largura, campos):
    """A record of `largura` blanks with each text put at its 1-based position."""
    linha = [" "] * largura
    for posicao, valor in campos.items():
        linha[posicao - 1:posicao - 1 + len(valor)] = list(valor)
    return confere_registro("".join(linha), largura)


def dia(valor):
    return datetime.datetime.strptime(valor, "%d%m%Y").date()


def digitos(aleatorio, n):
    return "".join(str(aleatorio.randrange(10)) for _ in range(n))


def dinheiro(aleatorio, minimo, maximo):
    return aleatorio.randrange(int(minimo * 100), int(maximo * 100)) / 100


# --- Invoice ---------------------------------------------------------------------------------

def argumentos_nota(p):
    p.add_argument("--filial", type=int, default=1001, help="código da filial da distribuidora")
    p.add_argument("--loja", type=int, required=True, help="código da loja")
    p.add_argument("--numero", type=int, help="número da nota fiscal (padrão: sorteado)")
    p.add_argument("--emissao", help="data de emissão, ddmmaaaa (padrão: hoje)")
    p.add_argument("--itens", type=int, default=3, help="itens da nota")
    p.add_argument("--lotes", type=int, default=1, help="lotes de cada item (0: nenhum)")
    p.add_argument("--titulos", type=int, default=2, help="títulos (parcelas) da nota")
    p.add_argument("--titulo", type=int, help="número base dos títulos (padrão: sorteado)")


def sorteia_item(aleatorio, produto, lotes, emissao):
    quantidade = aleatorio.randrange(1, 60)
    item = {"produto": produto, "quantidade": quantidade}
    for _, largura, campo in CAMPOS_ITEM:
        item[campo] = dinheiro(aleatorio, 0, 99.99 if largura == 5 else 999.99)
    fabricacao = emissao - datetime.timedelta(days=aleatorio.randrange(30, 400))
    item["lotes"] = [{"lote": f"L{digitos(aleatorio, 6)}-{n + 1}", "quantidade": quantidade,
                      "fabricacao": data(fabricacao), "validade": data(fabricacao + datetime.timedelta(days=730)),
                      "sequencia": n + 1, "entrada": data(emissao - datetime.timedelta(days=n + 5))}
                     for n in range(lotes)]
    return item


def registro_nota(nota, filial, loja):
    campos = {1: "1", 2: numero(loja, 7), 9: numero(nota["numero"], 8), 30: numero(nota["reduzido"], 3),
              33: nota["emissao"], 69: numero(filial, 7), 598: nota["CODIGO_CFOP1"], 603: nota["CODIGO_CFOP2"],
              948: centavos(nota["VALOR_ICMS_COM_ST"], 12), 960: "OFF"}
    for n, campo in enumerate(TOTAIS_NOTA):
        campos[102 + 12 * n] = centavos(nota[campo], 12)
    return registro(962, campos)


def registro_titulo(titulo):
    return registro(116, {1: "2", 41: numero(titulo["numero"], 8), 49: numero(titulo["sequencia"], 4),
                          53: numero(titulo["prazo"], 3), 56: titulo["vencimento"],
                          64: centavos(titulo["valor"], 19), 98: numero(titulo["serie"], 4),
                          102: numero(titulo["tipo"], 3), 105: centavos(titulo["valor"], 12)})


def registro_item(item):
    campos = {1: "3", 43: numero(item["produto"], 6), 65: numero(item["quantidade"], 5)}
    for posicao, largura, campo in CAMPOS_ITEM:
        campos[posicao] = centavos(item[campo], largura)
    return registro(366, campos)


def registro_lote(produto, lote):
    return registro(111, {1: "5", 41: numero(produto, 6), 61: numero(lote["quantidade"], 5),
                          66: texto(lote["lote"], 20), 86: lote["fabricacao"], 94: lote["validade"],
                          102: numero(lote["sequencia"], 2), 104: lote["entrada"]})


@tipo("nota", "espelho de nota fiscal (40_CEN)", argumentos_nota)
def gera_nota(args, aleatorio):
    emissao = dia(args.emissao) if args.emissao else datetime.date.today()
    nota = {"numero": args.numero if args.numero is not None else aleatorio.randrange(1, 10 ** 8),
            "reduzido": aleatorio.randrange(1, 1000), "emissao": data(emissao),
            "CODIGO_CFOP1": "5.405", "CODIGO_CFOP2": aleatorio.choice(["5.102", "     "]),
            "NOME_PROGRAMA_OL": aleatorio.choice(PROGRAMAS), "CHAVE_DE_ACESSO": digitos(aleatorio, 44),
            "CHAVE_DE_DADOS": digitos(aleatorio, 36)}
    for campo in TOTAIS_NOTA + ["VALOR_ICMS_COM_ST"]:
        nota[campo] = dinheiro(aleatorio, 0, 9999.99)

    produtos = aleatorio.sample(range(100000, 999999), args.itens)
    itens = [sorteia_item(aleatorio, p, args.lotes, emissao) for p in produtos]
    base = args.titulo if args.titulo is not None else aleatorio.randrange(1, 10 ** 8)
    titulos = [{"numero": base, "sequencia": n + 1, "prazo": 28 * (n + 1), "serie": 1, "tipo": 2,
                "vencimento": data(emissao + datetime.timedelta(days=28 * (n + 1))),
                "valor": dinheiro(aleatorio, 10, 5000)} for n in range(args.titulos)]

    linhas = [registro_nota(nota, args.filial, args.loja)]
    linhas += [registro_titulo(t) for t in titulos]
    for item in itens:
        linhas.append(registro_item(item))
        # A tax record between the item and its batches: the desk reads neither 4 nor 6.
        linhas.append(registro(60, {1: "4", 2: numero(item["produto"], 6), 8: "ICMS ST RETIDO"}))
        linhas += [registro_lote(item["produto"], lote) for lote in item["lotes"]]
    linhas.append(registro(40, {1: "6", 2: "MENSAGEM FISCAL"}))
    linhas.append(registro(898, {1: "7", 839: texto(nota["NOME_PROGRAMA_OL"], 60)}))
    linhas.append(registro(390, {1: "8", 311: nota["CHAVE_DE_ACESSO"], 355: nota["CHAVE_DE_DADOS"]}))

    nome = nome_pacote("EN", args.filial, args.loja, numero(nota["numero"], 8) + nota["emissao"])
    return [Pacote(nome, linhas, {"filial": args.filial, "loja": args.loja, "nota": nota, "titulos": titulos,
                                  "itens": itens})]


# --- Electronic invoice ----------------------------------------------------------------------

def argumentos_nfe(p):
    p.add_argument("--filial", type=int, default=1001, help="código da filial da distribuidora")
    p.add_argument("--loja", type=int, required=True, help="código da loja")
    p.add_argument("--chave", help="chave de acesso de 44 dígitos (padrão: sorteada)")


@tipo("nfe", "espelho de nota eletrônica (40_CNE)", argumentos_nfe)
def gera_nfe(args, aleatorio):
    chave = args.chave or digitos(aleatorio, 44)
    linhas = ['<?xml version="1.0" encoding="windows-1252"?>',
              f'<nfeProc><NFe><infNFe Id="NFe{chave}"><emit><xNome>DISTRIBUIDORA NORVA</xNome></emit>',
              f"<dest><xNome>LOJA {args.loja}</xNome></dest><total><vNF>{dinheiro(aleatorio, 10, 9999)}</vNF>"
              "</total></infNFe></NFe></nfeProc>"]
    return [Pacote(nome_pacote("NE", args.filial, args.loja, chave), linhas,
                   {"filial": args.filial, "loja": args.loja, "chave": chave, "xml": "\r\n".join(linhas) + "\r\n"})]
