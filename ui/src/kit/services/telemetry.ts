// The telemetry consent record and its hooks. No event or report leaves the
// machine: there is no destination, so the hooks are inert by design.

export interface TelemetryConsent {
  crashReporting?: boolean;
  anonymousUsage?: boolean;
}

export const TELEMETRY_CONSENT_KEY = 'vantory:telemetry-consent';

export function getTelemetryConsent(): TelemetryConsent {
  try {
    const raw = window.localStorage.getItem(TELEMETRY_CONSENT_KEY);
    const parsed: unknown = raw ? JSON.parse(raw) : {};
    const out: TelemetryConsent = {};
    if (parsed && typeof parsed === 'object') {
      const rec = parsed as Record<string, unknown>;
      if (typeof rec.crashReporting === 'boolean') out.crashReporting = rec.crashReporting;
      if (typeof rec.anonymousUsage === 'boolean') out.anonymousUsage = rec.anonymousUsage;
    }
    return out;
  } catch {
    return {};
  }
}

export function setTelemetryConsent(flags: TelemetryConsent): void {
  for (const key of ['crashReporting', 'anonymousUsage'] as const) {
    const value = flags[key];
    if (typeof value !== 'boolean') continue;
    try {
      window.localStorage.setItem(TELEMETRY_CONSENT_KEY, JSON.stringify({ ...getTelemetryConsent(), [key]: value }));
    } catch {
      // Ignored: the record is informational only.
    }
  }
}

export function trackEvent(_event: { name: string; [field: string]: unknown }): void {}

/** The crash-reporting hook: no destination is configured. */
export function captureError(_error: unknown, _scope: string): void {}

export function durationBucket(seconds: number): string {
  const minutes = Math.max(0, Math.round(seconds / 60));
  if (minutes < 5) return '<5m';
  if (minutes < 15) return '5-15m';
  if (minutes < 30) return '15-30m';
  if (minutes < 60) return '30-60m';
  if (minutes < 120) return '1-2h';
  if (minutes < 240) return '2-4h';
  return '4h+';
}
