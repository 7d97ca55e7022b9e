"""The distributor's answers about a store's orders: order status ("40_CAO") and order return
("40_CRP") packages."""

import datetime

from pacotes import (Pacote, centavos, confere_registro, data, data_hora, le_data_hora, nome_pacote, numero,
                     texto, tipo)

STATUS = [
    "Pedido recebido pela distribuidora",
    "Pedido em análise de crédito",
    "Pedido em separação",
    "Pedido conferido",
    "Pedido faturado",
    "Pedido em rota de entrega",
]

MOTIVOS = [
    "PRODUTO EM FALTA NO ESTOQUE",
    "SUSPENSO PELO LABORATÓRIO",
    "COTA MENSAL DO PRODUTO ATINGIDA",
    "PRODUTO SEM PREÇO CADASTRADO",
    "LICENÇA SANITÁRIA DA LOJA VENCIDA",
]


def argumentos_loja(p):
    p.add_argument("--filial", type=int, default=1001, help="código da filial da distribuidora")
    p.add_argument("--loja", type=int, required=True, help="código da loja")


def quando(valor):
    return le_data_hora(valor) if valor else datetime.datetime.now().replace(microsecond=0)


# --- Order status ---------------------------------------------------------------------------

def argumentos_status(p):
    argumentos_loja(p)
    p.add_argument("--pedido", type=int, action="append", required=True,
                   help="número de um pedido da loja (repetível)")
    p.add_argument("--linhas", type=int, default=3, help="linhas de status por pedido")
    p.add_argument("--inicio", help="momento do primeiro status, ddmmaaaahhmmss (padrão: agora)")


@tipo("status", "status dos pedidos (40_CAO)", argumentos_status)
def gera_status(args, aleatorio):
    inicio = quando(args.inicio)
    linhas, resumo = [], []
    for pedido in args.pedido:
        numero_norva = aleatorio.randrange(10 ** 9, 10 ** 10)
        momento = inicio
        for passo in range(args.linhas):
            status = STATUS[passo % len(STATUS)]
            # Fields A and B: the distributor's order number and its status code.
            linhas.append(f"{numero(pedido, 11)}={numero_norva},{numero(passo + 1, 2)},{data_hora(momento)},{status}")
            resumo.append({"pedido": pedido, "horario": data_hora(momento), "status": status})
            momento += datetime.timedelta(minutes=aleatorio.randrange(5, 240), seconds=aleatorio.randrange(60))
    nome = nome_pacote("AO", args.filial, args.loja, data_hora(inicio))
    return [Pacote(nome, linhas, {"filial": args.filial, "loja": args.loja, "linhas": resumo})]


# --- Order return ---------------------------------------------------------------------------

def item_pedido(valor):
    """PRODUTO:SOLICITADA[:ATENDIDA]"""
    partes = [int(p) for p in valor.split(":")]
    if len(partes) not in (2, 3):
        raise ValueError(valor)
    return partes


def argumentos_retorno(p):
    argumentos_loja(p)
    p.add_argument("--pedido", type=int, required=True, help="número do pedido da loja")
    p.add_argument("--pedido-norva", type=int, help="número do pedido na distribuidora (padrão: sorteado)")
    p.add_argument("--item", type=item_pedido, action="append", default=[],
                   help="PRODUTO:SOLICITADA[:ATENDIDA] (repetível; a atendida é sorteada quando falta)")
    p.add_argument("--itens", type=int, default=0, help="itens sorteados além dos dados por --item")
    p.add_argument("--quando", help="momento da resposta, ddmmaaaahhmmss (padrão: agora)")


def codigo_de_barras(aleatorio):
    corpo = "789" + "".join(str(aleatorio.randrange(10)) for _ in range(9))
    soma = sum(int(d) * (3 if i % 2 else 1) for i, d in enumerate(corpo))
    return corpo + str((10 - soma % 10) % 10)


def sorteia_item(aleatorio, produto, solicitada, atendida):
    if atendida is None:
        atendida = solicitada if aleatorio.random() < 0.7 else aleatorio.randrange(0, solicitada)
    unitario = aleatorio.randrange(150, 25000) / 100
    total = round(unitario * atendida, 2)
    promocao = numero(aleatorio.randrange(1, 10 ** 6), 6) if aleatorio.random() < 0.3 else "000000"
    return {
        "produto": produto,
        "solicitada": solicitada,
        "atendida": atendida,
        "codigo_de_barras": codigo_de_barras(aleatorio),
        "motivo": aleatorio.choice(MOTIVOS) if atendida < solicitada else "",
        "promocao": promocao,
        "unitario": unitario,
        "total": total,
        "desconto_financeiro": round(total * 0.02, 2),
        "desconto_cliente": round(total * aleatorio.randrange(0, 6) / 100, 2),
        "desconto_promocao": round(total * aleatorio.randrange(5, 16) / 100, 2) if promocao != "000000" else 0.0,
    }


def registro_cabecalho(loja, momento):
    return confere_registro("0" + numero(loja, 7) + data(momento) + momento.strftime("%H%M%S") + "00" + "05" +
                            "0" * 12 + "OFF", 41)


def registro_pedido(filial, loja, pedido, momento, itens, pedido_norva, total_atendido):
    return confere_registro(
        "1" + numero(loja, 7) + numero(pedido, 11)
        # 20-79: when the distributor answered and what was asked; the desk does not read them.
        + data_hora(momento) + numero(len(itens), 5) + numero(sum(i["solicitada"] for i in itens), 7) + " " * 34
        + numero(filial, 7) + centavos(total_atendido, 12) + numero(pedido_norva, 10), 108)


def registro_item(loja, pedido, item):
    return confere_registro(
        "2" + numero(loja, 7) + numero(pedido, 11) + numero(item["produto"], 14) + numero(item["solicitada"], 5)
        + numero(item["codigo_de_barras"], 14) + numero(item["atendida"], 5) + texto(item["motivo"], 60)
        + centavos(item["unitario"], 7) + item["promocao"] + centavos(item["total"], 12)
        + centavos(item["desconto_financeiro"], 7) + centavos(item["desconto_cliente"], 7)
        + centavos(item["desconto_promocao"], 7), 163)


def registro_final(loja, pedido, registros):
    return confere_registro("9" + numero(loja, 7) + numero(pedido, 11) + numero(registros, 5), 24)


@tipo("retorno", "retorno de um pedido (40_CRP)", argumentos_retorno)
def gera_retorno(args, aleatorio):
    momento = quando(args.quando)
    pedidos = [(p[0], p[1], p[2] if len(p) == 3 else None) for p in args.item]
    produtos = {p[0] for p in pedidos}
    while len(pedidos) < len(args.item) + args.itens:
        produto = aleatorio.randrange(100000, 9999999)
        if produto not in produtos:
            produtos.add(produto)
            pedidos.append((produto, aleatorio.randrange(1, 31), None))
    itens = [sorteia_item(aleatorio, *p) for p in pedidos]
    pedido_norva = args.pedido_norva if args.pedido_norva is not None else aleatorio.randrange(10 ** 9, 10 ** 10)
    total_atendido = round(sum(i["total"] for i in itens), 2)

    linhas = [registro_cabecalho(args.loja, momento),
              registro_pedido(args.filial, args.loja, args.pedido, momento, itens, pedido_norva, total_atendido)]
    linhas += [registro_item(args.loja, args.pedido, i) for i in itens]
    linhas.append(registro_final(args.loja, args.pedido, len(linhas) + 1))

    nome = nome_pacote("RP", args.filial, args.loja, numero(args.pedido, 11))
    resumo = {"filial": args.filial, "loja": args.loja, "pedido": args.pedido, "pedido_norva": pedido_norva,
              "total_atendido": total_atendido, "itens": itens}
    return [Pacote(nome, linhas, resumo)]
