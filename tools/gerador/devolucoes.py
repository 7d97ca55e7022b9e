"""The distributor's answer to a store's merchandise-return request ("40_CRE"): the request's
status record and one record per returned batch."""

import datetime

from pacotes import Pacote, data, nome_pacote, numero, texto, tipo

OBSERVACOES = ["Lote conferido na distribuidora.", "Produto avariado no transporte.",
               "Quantidade divergente da nota fiscal.", "Devolução dentro do prazo."]


def lote_devolvido(valor):
    """PRODUTO:NOTA:EMISSAO:REDUZIDO:LOTE:DATA_LOTE[:APROVADA], datas ddmmaaaa, DATA_LOTE pode ser vazia"""
    partes = valor.split(":")
    if len(partes) not in (6, 7):
        raise ValueError(valor)
    return {"produto": int(partes[0]), "nota": int(partes[1]), "emissao": partes[2], "reduzido": int(partes[3]),
            "lote": partes[4], "data_lote": partes[5], "aprovada": int(partes[6]) if len(partes) == 7 else None}


def argumentos(p):
    p.add_argument("--filial", type=int, default=1001, help="código da filial da distribuidora")
    p.add_argument("--loja", type=int, required=True, help="código da loja")
    p.add_argument("--edi", type=int, required=True, help="identificador EDI da solicitação da loja")
    p.add_argument("--solicitacao-norva", type=int,
                   help="número da solicitação na distribuidora (padrão: sorteado)")
    p.add_argument("--status", default="APROVADA", help="situação da solicitação")
    p.add_argument("--data", help="data da situação, ddmmaaaa (padrão: hoje)")
    p.add_argument("--encerrada", action="store_true", help="a solicitação está encerrada")
    p.add_argument("--observacao", help="observação da distribuidora (padrão: sorteada)")
    p.add_argument("--lote", type=lote_devolvido, action="append", default=[],
                   help="lote devolvido (repetível): " + lote_devolvido.__doc__.strip())


def registro_solicitacao(args, norva, quando, observacao):
    return ("1" + numero(norva, 10) + numero(args.filial, 7) + numero(args.loja, 7) + numero(args.edi, 15)
            + " " * 10 + texto(args.status, 60) + quando + texto("S" if args.encerrada else "", 8) + observacao)


def registro_lote(norva, lote):
    aprovada = numero(lote["aprovada"], 9) if lote["aprovada"] is not None else "0" * 9
    return ("2" + numero(norva, 10) + numero(lote["produto"], 6) + numero(lote["nota"], 8) + lote["emissao"]
            + numero(lote["reduzido"], 3) + " " * 4 + texto(lote["lote"], 20) + texto(lote["data_lote"], 8)
            + " " * 60 + aprovada + lote["observacao"])


@tipo("retorno-devolucao", "situação de uma solicitação de devolução (40_CRE)", argumentos)
def gera_devolucao(args, aleatorio):
    norva = args.solicitacao_norva if args.solicitacao_norva is not None else aleatorio.randrange(1, 10 ** 10)
    quando = args.data or data(datetime.date.today())
    observacao = args.observacao or aleatorio.choice(OBSERVACOES)
    for lote in args.lote:
        lote["observacao"] = aleatorio.choice(OBSERVACOES)
    linhas = [registro_solicitacao(args, norva, quando, observacao)]
    linhas += [registro_lote(norva, lote) for lote in args.lote]
    nome = nome_pacote("RE", args.filial, args.loja, numero(args.edi, 15))
    return [Pacote(nome, linhas, {"filial": args.filial, "loja": args.loja, "edi": args.edi,
                                  "solicitacao_norva": norva, "status": args.status, "data": quando,
                                  "encerrada": args.encerrada, "observacao": observacao, "lotes": args.lote})]
