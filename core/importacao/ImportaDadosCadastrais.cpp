#include "core/importacao/ImportaDadosCadastrais.h"

#include "core/AcessoBanco.h"
#include "core/AplicaMascara.h"
#include "core/ArquivoIni.h"
#include "core/Pacotes.h"
#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/db/Table.h"
#include "core/importacao/ArquivoRecebido.h"
#include "core/importacao/ImportaPacotes.h"

namespace {
using Entrada = ArquivoIni::Entrada;

// Keys written on every import, in the table's order. The amounts are integers of hundredths
// and must be there; the rest is assigned as text, so a missing key empties its field.
struct Campo {
  const char* chave;
  const char* campo;
  bool centesimos = false;
};
const Campo kCampos[] = {
    {"STATUS", "STATUS"},
    {"CODIGO_ANTIGO", "CODIGO_ANTIGO"},
    {"NOME", "NOME_ENTIDADE_COMERCIAL"},
    {"CGC", "CNPJ"},
    {"VALIDADE_CGC", "VALIDADE_CNPJ"},
    {"INSCRICAO_ESTADUAL", "INSCRICAO_ESTADUAL"},
    {"LICENCA_SECR_SAUDE", "LICENCA_SECRET_DE_SAUDE"},
    {"VALIDADE_LICENCA", "VALIDADE_LIC_SECRET_SAUDE"},
    {"LIMITE_DE_ENDIVIDAMENTO", "VALOR_LIM_ENDIVIDAMENTO", true},
    {"SALDO_FINAL", "SALDO_FINAL", true},
    {"Medicamento", "COND_COMERC_MED"},
    {"Perfumaria", "COND_COMERC_PER"},
    {"UF", "UF"},
    {"USUARIO", "USUARIO_CONEXAO"},
    {"SENHA", "SENHA_CONEXAO"},
};
const char* const kMascaras[] = {"MASCARA_PEDIDOS", "MASCARA_RETORNOS", "MASCARA_ESPELHOS",
                                 "MASCARA_TITULOS", "MASCARA_PRECOS",   "MASCARA_PROMOCOES"};

const QString kOptante = QStringLiteral("OPTANTE_SIMPLES");

struct Loja {
  QString norva, loja;  // the 7-digit texts of the section's name
  qint64 codigoNorva = 0, codigoLoja = 0;
};

bool soDigitos(const QString& texto) {
  for (const QChar c : texto)
    if (!c.isDigit()) return false;
  return !texto.isEmpty();
}

Loja lojaDaSecao(const QString& secao) {
  Loja l{secao.left(7), secao.mid(7, 7)};
  if (secao.size() != 14 || !soDigitos(secao))
    throw ErroConteudo(QStringLiteral("a seção [") + secao + QStringLiteral("] não nomeia filial e loja"));
  l.codigoNorva = l.norva.toLongLong();
  l.codigoLoja = l.loja.toLongLong();
  return l;
}

// The field named in the message: the text of a failed conversion does not say which key it was.
void defineCampo(Table& clientes, const Campo& c, const QString& valor) {
  try {
    Field& campo = clientes.fieldByName(QLatin1String(c.campo));
    if (!c.centesimos) {
      campo.setAsString(valor);
      return;
    }
    bool ok = false;
    const qint64 centesimos = valor.toLongLong(&ok);
    if (!ok) throw ErroConteudo(QStringLiteral("\"") + valor + QStringLiteral("\" não é um valor em centavos"));
    campo.setAsFloat(double(centesimos) / 100.0);
  } catch (const std::exception& e) {
    throw ErroConteudo(QLatin1String(c.chave) + QStringLiteral(": ") + TextoDaFalha(e));
  }
}

void defineRegistroLoja(const Table& clientes) {
  DadosLoja.CodigoFilial = clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).asInteger();
  DadosLoja.CodigoLoja = int(clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).asLargeInt());
  const qint64 antigo = clientes.fieldByName(QStringLiteral("CODIGO_ANTIGO")).asLargeInt();
  DadosLoja.QuocienteCodigoAntigo = double(antigo / 10);
  DadosLoja.RestoCodigoAntigo = double(antigo % 10) / 10.0;
}

// A row the section leaves without a required value is the section's fault, not the database's.
// The name is required of the master data, though the table takes a store that the installer
// posts before its name arrives: a store without a name is no registered store for the desk.
void postaLoja(Table& clientes) {
  const QString nome = QStringLiteral("NOME_ENTIDADE_COMERCIAL");
  if (clientes.fieldByName(nome).asString().isEmpty())
    throw ErroConteudo(QStringLiteral("Field '%1' must have a value.").arg(nome));
  try {
    clientes.post();
  } catch (const ErroBanco& e) {
    if (e.codigo() != CodigoErro::ValorObrigatorio) throw;
    throw ErroConteudo(TextoDaFalha(e));
  }
}

// The tax regime, and the log line that tells of it. An old CLIENTES without the field keeps
// the package for after the update that brings the field. A file without the key leaves the
// regime as it was: "S" chooses the store's catalogue.
QString defineOptante(Table& clientes, const QString& valor) {
  const QString antigo =
      QStringLiteral("Arquivo de dados cadastrais contendo OptanteSimples recebido mas versão antiga do e-Norva");
  Field* campo = clientes.findField(kOptante);
  if (!campo || valor.isEmpty()) return antigo;
  campo->setAsString(valor);
  return QStringLiteral("Arquivo de dados cadastrais contendo OptanteSimples recebido e atualizado com sucesso");
}

// The store's row, whole or not at all. What the section holds that the row cannot take is
// ErroConteudo; the database's own failures are raised as they are.
void atualizaLoja(Table& clientes, const ArquivoIni& ini, const QString& secao, const Loja& loja, QStringList& logs) {
  const QVariantList chave{loja.codigoNorva, loja.codigoLoja};
  try {
    if (clientes.findKey(chave)) {
      clientes.edit();
    } else {
      clientes.insert();
      clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setValue(loja.codigoNorva);
      clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setValue(loja.codigoLoja);
    }
    for (const Campo& c : kCampos) defineCampo(clientes, c, ini.valor(secao, QLatin1String(c.chave)));
    clientes.fieldByName(QStringLiteral("PV")).setAsBoolean(ini.valor(secao, QStringLiteral("PV")) == u"S");
    const QString optante = defineOptante(clientes, ini.valor(secao, QStringLiteral("OPTANTE_SIMPLES_NACIONAL")));
    defineRegistroLoja(clientes);
    for (const char* chaveMascara : kMascaras) {
      QString mascara = ini.valor(secao, QLatin1String(chaveMascara));
      if (mascara.trimmed().isEmpty()) continue;
      AplicaMascara(DadosLoja, mascara);  // stored as it stands when it cannot be expanded
      clientes.fieldByName(QLatin1String(chaveMascara)).setAsString(mascara);
    }
    postaLoja(clientes);
    logs << optante;
  } catch (const std::exception&) {
    clientes.cancel();
    throw;
  }
}

// Each group is a "ROTA" line followed by its two times, before the next "ROTA". A group that
// lacks a time is written with that time empty and ends the section's routes, as does a failure.
struct Rota {
  QString codigo;
  std::optional<QString> expedicao, fechamento;
  bool completa() const { return expedicao && fechamento; }
};

bool eh(const Entrada& e, const char* chave) { return e.chave.compare(QLatin1String(chave), Qt::CaseInsensitive) == 0; }

QList<Rota> rotasDaSecao(const QList<Entrada>& entradas) {
  QList<Rota> rotas;
  for (const Entrada& e : entradas) {
    if (eh(e, "ROTA")) {
      if (e.valor.isEmpty() || (!rotas.isEmpty() && !rotas.last().completa())) break;
      rotas << Rota{e.valor, std::nullopt, std::nullopt};
    } else if (!rotas.isEmpty()) {
      Rota& r = rotas.last();
      if (eh(e, "HORARIO_EXPEDICAO") && !r.expedicao) r.expedicao = e.valor;
      if (eh(e, "HORARIO_FECHAMENTO") && !r.fechamento) r.fechamento = e.valor;
    }
  }
  return rotas;
}

void atualizaRotas(Table& rotas, const QList<Entrada>& entradas, const Loja& loja) {
  for (const Rota& r : rotasDaSecao(entradas)) {
    const QString codigo = r.codigo.left(rotas.fieldByName(QStringLiteral("CODIGO_DA_ROTA_DE_ENTREGA")).size());
    try {
      if (rotas.findKey({loja.codigoNorva, loja.codigoLoja, codigo})) {
        rotas.edit();
      } else {
        rotas.insert();
        rotas.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setValue(loja.codigoNorva);
        rotas.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setValue(loja.codigoLoja);
        rotas.fieldByName(QStringLiteral("CODIGO_DA_ROTA_DE_ENTREGA")).setAsString(codigo);
      }
      rotas.fieldByName(QStringLiteral("HORARIO_DE_EXPEDICAO")).setAsString(r.expedicao.value_or(QString()));
      rotas.fieldByName(QStringLiteral("HR_DE_FECHAMENTO_PEDIDO")).setAsString(r.fechamento.value_or(QString()));
      rotas.post();
    } catch (const std::exception& e) {
      CancelaLinhaRecusada(rotas, e);
      return;
    }
    if (!r.completa()) return;
  }
}

// The refusal of the distributor: a non-empty "ERRO" anywhere in the file.
QString recusa(const QStringList& linhas) {
  for (const QString& linha : linhas) {
    const std::optional<Entrada> e = ArquivoIni::entrada(linha);
    if (e && eh(*e, "ERRO") && !e->valor.isEmpty()) return e->valor;
  }
  return {};
}

QStringList lerLinhas(const QString& caminho) {
  const ArquivoRecebido arquivo(caminho);
  QStringList linhas;
  for (int i = 0; i < arquivo.quantidade(); ++i) linhas << arquivo.linha(i).texto();
  return linhas;
}
}  // namespace

QString AtualizaDadosCadastrais(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos) {
  Database& banco = Importacao.banco();
  Table clientes(banco, QStringLiteral("CLIENTES"));
  Table rotas(banco, QStringLiteral("ROTAS_DE_ENTREGA"));
  AbreParaImportacao(clientes);
  AbreParaImportacao(rotas);
  const QStringList linhas = lerLinhas(Importacao.caminho(Arquivos.arquivo));
  const ArquivoIni ini(linhas);

  // A refusal reaches the caller once; the package is set aside, not imported again and again.
  if (const QString erro = recusa(linhas); !erro.isEmpty()) {
    GravaLog(QStringLiteral("Cadastro da loja ") + Arquivos.arquivo.mid(13, 7) +
             QStringLiteral(" não foi atualizado: ") + erro);
    throw ErroConteudo(erro);
  }
  QStringList secoes;
  for (const QString& linha : linhas)
    if (linha.startsWith(u'[')) secoes << linha.mid(1, 14);
  if (secoes.isEmpty()) return NenhumArquivoRecebido;

  // A store that fails is told and left as it was, and its routes still go in; the other
  // stores are imported. A section that names no store has no key for its routes.
  QStringList logs;
  QString ultima;
  for (const QString& secao : secoes) {
    const auto naoAtualizado = [&](const ErroConteudo& e) {
      Importacao.reporta(QStringLiteral("Cadastro da loja ") + secao.mid(7, 7) + QStringLiteral(" Norva: ") +
                         secao.left(7) + QStringLiteral(" não foi atualizado: ") + e.mensagem());
    };
    Loja loja;
    try {
      loja = lojaDaSecao(secao);
    } catch (const ErroConteudo& e) {
      naoAtualizado(e);
      continue;
    }
    try {
      atualizaLoja(clientes, ini, secao, loja, logs);
      ultima = loja.loja;
    } catch (const ErroConteudo& e) {
      naoAtualizado(e);
    }
    atualizaRotas(rotas, ini.entradas(secao), loja);
  }
  for (const QString& log : logs) GravaLog(log);
  if (!clientes.findField(kOptante)) {
    CompactaArquivo(Arquivos.arquivo, Importacao.caminho(QString()));
    Importacao.mantemPacote();
  }
  if (!ultima.isEmpty()) GravaLog(QStringLiteral("Cadastro da loja ") + ultima + QStringLiteral(" atualizado"));
  SalvaTabela(clientes);
  SalvaTabela(rotas);
  return {};
}
