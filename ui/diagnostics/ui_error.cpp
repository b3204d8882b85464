#include "ui/diagnostics/ui_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace linewright::ui {
namespace {

const QString UNKNOWN_ERROR = QStringLiteral("Unknown error");

}  // namespace

UiError::UiError(QString message, QString name, std::shared_ptr<const UiError> cause, QString stack)
    : m_message(std::move(message)),
      m_name(std::move(name)),
      m_stack(std::move(stack)),
      m_cause(std::move(cause)),
      m_utf8(m_message.toStdString()) {}

ErrorPtr ensureError(std::exception_ptr thrown) {
  if (!thrown) return std::make_shared<UiError>(UNKNOWN_ERROR);
  try {
    std::rethrow_exception(thrown);
  } catch (const CancellationError& e) {
    return std::make_shared<CancellationError>(e);
  } catch (const OperationError& e) {
    return std::make_shared<OperationError>(e);
  } catch (const UiError& e) {
    return std::make_shared<UiError>(e);
  } catch (const std::exception& e) {
    const QString text = QString::fromUtf8(e.what());
    return std::make_shared<UiError>(text.trimmed().isEmpty() ? UNKNOWN_ERROR : text);
  } catch (...) {
    return std::make_shared<UiError>(UNKNOWN_ERROR);
  }
}

ErrorPtr ensureError(const QVariant& thrown) {
  switch (thrown.typeId()) {
    case QMetaType::QString: {
      const QString text = thrown.toString();
      return std::make_shared<UiError>(text.trimmed().isEmpty() ? UNKNOWN_ERROR : text);
    }
    case QMetaType::Bool:
      return std::make_shared<UiError>(thrown.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
      return std::make_shared<UiError>(thrown.toString());
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QJsonValue: {
      const QJsonValue json = QJsonValue::fromVariant(thrown);
      QJsonDocument document;
      if (json.isObject()) document = QJsonDocument(json.toObject());
      else if (json.isArray()) document = QJsonDocument(json.toArray());
      else return std::make_shared<UiError>(UNKNOWN_ERROR);
      return std::make_shared<UiError>(QString::fromUtf8(document.toJson(QJsonDocument::Compact)));
    }
    default:
      return std::make_shared<UiError>(UNKNOWN_ERROR);
  }
}

bool isCancellation(const ErrorPtr& error) {
  return error && dynamic_cast<const CancellationError*>(error.get()) != nullptr;
}

ErrorPtr wrapOperationFailure(const QString& operation, std::exception_ptr thrown) {
  const ErrorPtr error = ensureError(thrown);
  if (isCancellation(error) || dynamic_cast<const OperationError*>(error.get())) return error;
  return std::make_shared<OperationError>(QStringLiteral("Failed to %1: %2").arg(operation, error->message()), error);
}

}  // namespace linewright::ui
