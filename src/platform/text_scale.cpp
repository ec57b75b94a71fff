#include "platform/text_scale.h"

#include <gio/gio.h>

#include <cmath>

namespace vantory::platform {

double text_scale_from_percent(std::optional<long long> percent) {
  if (!percent || *percent < 100 || *percent > 225) return 1.0;
  return static_cast<double>(*percent) / 100.0;
}

double read_text_scale_factor() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return 1.0;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
  if (!schema) return 1.0;
  std::optional<long long> percent;
  if (g_settings_schema_has_key(schema, "text-scaling-factor")) {
    GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
    GVariant* value = g_settings_get_value(settings, "text-scaling-factor");
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_DOUBLE)) {
      percent = std::llround(g_variant_get_double(value) * 100.0);
    }
    g_variant_unref(value);
    g_object_unref(settings);
  }
  g_settings_schema_unref(schema);
  return text_scale_from_percent(percent);
}

}  // namespace vantory::platform
