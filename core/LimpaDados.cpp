#include "core/LimpaDados.h"

#include <cmath>

#include "core/AcessoBanco.h"
#include "core/Formatos.h"
#include "core/db/Database.h"
#include "core/db/Table.h"

namespace {
struct Regra {
  const char* tabela;
  const char* campoData;
  const char* rotulo;
  bool semDataFica;  // a row without its date stays (a promotion without an end never ends)
};

const Regra Regras[] = {
    {"NOTAS_FISCAIS", "DATA_EMISSAO_NF_SAIDA", "Limpeza de notas fiscais: ", false},
    {"ITENS_DA_NOTA_FISCAL", "DATA_EMISSAO_NF_SAIDA", "Limpeza de itens das notas fiscais: ", false},
    {"LOTES_DO_PRODUTO", "DATA_EMISSAO_NF_SAIDA", "Limpeza de lotes dos produtos: ", false},
    {"TITULOS_NOTA_FISCAL", "DATA_EMISSAO_NF_SAIDA", "Limpeza de titulos das notas fiscais: ", false},
    {"PEDIDOS_DE_VENDA", "DATA_GERACAO_DO_PEDIDO", "Limpeza de pedidos: ", false},
    {"ITENS_DOS_PEDIDOS_DE_VENDA", "DATA_GERACAO_DO_PEDIDO", "Limpeza de itens dos pedidos: ", false},
    {"STATUS_EM_PEDIDOS", "DATA_GERACAO_DO_PEDIDO", "Limpeza de status dos pedidos: ", false},
    {"PROMOCOES", "DATA_FINAL_DA_PROMOCAO", "Limpeza de promocoes: ", true},
    {"ITENS_PROMOCAO", "DATA_FINAL_DA_PROMOCAO", "Limpeza de itens das promocoes: ", true},
    {"ITENS_NOVOS", "DATA_CARGA", "Limpeza de itens novos: ", false},
    {"LOGS_DE_OCORRENCIA", "DATA_DA_OCORRENCIA", "Limpeza de logs de ocorrência: ", false},
    // A package no session saw on the server for the interval is taken as gone; a record of an
    // earlier build, without its day, waits for the server's listing.
    {"PACOTES_IMPORTADOS", "ULTIMO_DIA_VISTO", "Limpeza de pacotes importados: ", true},
};

// Walks the table from its last row to its first and deletes the rows of a day before the limit;
// every row is judged once, also after a deletion moved the cursor. Failures end the walk silently.
int removeAntigas(Table& t, const Regra& regra, double limite) {
  int removidas = 0;
  try {
    t.open();
    const Field& data = t.fieldByName(QString::fromLatin1(regra.campoData));
    for (t.last(); !t.isEmpty() && !t.bof();) {
      // A date reads as its day number, a blank one as day 0; only the day counts.
      const double dia = std::floor(data.asFloat());
      if (dia >= limite || (regra.semDataFica && dia == 0)) {
        t.prior();
        continue;
      }
      const int posicao = t.recNo();
      t.deleteRecord();
      ++removidas;
      if (posicao == 1) break;
      t.setRecNo(posicao - 1);
    }
  } catch (const std::exception&) {
  }
  return removidas;
}
}  // namespace

void LimpaDados(Database& Banco, const QDate& DataLimite) {
  Table t(Banco);
  const double limite = DiaNumero(DataLimite);
  for (const Regra& regra : Regras) {
    t.setTableName(QString::fromLatin1(regra.tabela));
    const int removidas = removeAntigas(t, regra, limite);
    // A table that did not open cannot be saved either.
    bool salva = t.active();
    try {
      if (salva) SalvaTabela(t);
    } catch (const std::exception&) {
      salva = false;
    }
    t.close();
    if (!salva) {
      FalhaAberturaBanco();
      return;
    }
    GravaLog(QString::fromUtf8(regra.rotulo) + QString::number(removidas) + QStringLiteral(" registros removidos"));
  }
}
