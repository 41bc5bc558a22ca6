#include "model/Setting.h"

namespace {

bool read(const FileClass &store, const QString &key, bool fallback) {
  return store.GetBoolean(key, fallback);
}
int read(const FileClass &store, const QString &key, int fallback) {
  return store.GetInteger(key, fallback);
}
float read(const FileClass &store, const QString &key, float fallback) {
  return store.GetSingle(key, fallback);
}
double read(const FileClass &store, const QString &key, double fallback) {
  return store.GetDouble(key, fallback);
}
QColor read(const FileClass &store, const QString &key, const QColor &fallback) {
  return store.GetColor(key, fallback);
}

void writeValue(FileClass &store, const QString &key, bool value) {
  store.SetBoolean(key, value);
}
void writeValue(FileClass &store, const QString &key, int value) {
  store.SetInteger(key, value);
}
void writeValue(FileClass &store, const QString &key, float value) {
  store.SetSingle(key, value);
}
void writeValue(FileClass &store, const QString &key, double value) {
  store.SetDouble(key, value);
}
void writeValue(FileClass &store, const QString &key, const QColor &value) {
  store.SetColor(key, value);
}

} // namespace

template <typename T> T Setting<T>::get(const FileClass &store, const T &fallback) const {
  return read(store, name(), fallback);
}

template <typename T> void Setting<T>::set(FileClass &store, const T &value) const {
  writeValue(store, name(), value);
}

template <typename T> T SettingFamily<T>::get(const FileClass &store, int item) const {
  return read(store, key(item), defaultValue);
}

template <typename T> T SettingFamily<T>::get(const FileClass &store, int item, const T &fallback) const {
  return read(store, key(item), fallback);
}

template <typename T> void SettingFamily<T>::set(FileClass &store, int item, const T &value) const {
  writeValue(store, key(item), value);
}

template struct Setting<bool>;
template struct Setting<int>;
template struct Setting<float>;
template struct Setting<double>;
template struct Setting<QColor>;
template struct SettingFamily<bool>;
template struct SettingFamily<int>;

QString TextSetting::get(const FileClass &store, const QString &fallback) const {
  return store.GetString(name(), fallback);
}

void TextSetting::set(FileClass &store, const QString &value) const {
  store.SetString(name(), value);
}

QString TextSetting::checked(const FileClass &store) const {
  return checked(&store);
}

QString TextSetting::checked(const FileClass *store) const {
  const QString value = get(store);
  return check ? check(value) : value;
}

QString TextSetting::tidy(FileClass &store) const {
  const QString value = get(store);
  const QString result = checked(store);
  if (result != value)
    set(store, result);
  return result;
}

QString TextSettingFamily::get(const FileClass &store, int item) const {
  return store.GetString(key(item), QString::fromUtf8(defaultValue));
}

QString TextSettingFamily::get(const FileClass &store, int item, const QString &fallback) const {
  return store.GetString(key(item), fallback);
}

void TextSettingFamily::set(FileClass &store, int item, const QString &value) const {
  store.SetString(key(item), value);
}
