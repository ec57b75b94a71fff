// The tracker popup's layout record, tuned on the diagnostics page: defaults,
// the editor's sliders, reading a stored record field by field, and the CSS
// custom properties the record sets.

export const POPUP_LAYOUT_KEY = 'candle:tracking-popup:layout:v2';
export const POPUP_LAYOUT_EVENT = 'tracking:layout-update';

export interface LayoutSlider {
  field: NumericField;
  label: string;
  min: number;
  max: number;
  step: number;
  unit?: string;
  group: 'Window' | 'Padding' | 'Title bar' | 'Top row + candle';
  /** The CSS custom property, without the leading "--tracking-popup-". */
  css: string;
}

const row = (field: NumericField, label: string, min: number, max: number, step: number, group: LayoutSlider['group'], css: string, unit?: string): LayoutSlider => ({
  field,
  label,
  min,
  max,
  step,
  group,
  css,
  ...(unit ? { unit } : {}),
});

export const POPUP_LAYOUT_DEFAULTS = {
  width: 372,
  minHeight: 714,
  radius: 31,
  paddingTop: 18,
  paddingX: 25,
  paddingBottom: 26,
  titlebarHeight: 54,
  titlebarTopOffset: 0,
  titlebarRadius: 31,
  titlebarPaddingLeft: 25,
  titlebarPaddingRight: 25,
  titlebarPaddingY: 9,
  titlebarContentOffsetX: 0,
  titlebarContentOffsetY: 0,
  titlebarGroupGap: 12,
  titlebarLeftGap: 12,
  titlebarActionsGap: 14,
  titlebarLeftOffsetX: 0,
  titlebarLeftOffsetY: 0,
  titlebarActionsOffsetX: 0,
  titlebarActionsOffsetY: 0,
  titlebarIconSize: 18,
  titlebarBtnWidth: 30,
  titlebarBtnHeight: 30,
  titlebarBtnIcon: 12,
  titlebarBtnRadius: 15,
  topLeftWidth: 248,
  topBarGap: 18,
  topButtonsGap: 0,
  topIconBtnRadius: 14,
  candleScale: 1,
  candleOffsetY: 10,
  candleHitSize: 176,
  debug: false,
};

export type TrackingPopupLayout = typeof POPUP_LAYOUT_DEFAULTS;
export type NumericField = Exclude<keyof TrackingPopupLayout, 'debug'>;

export const POPUP_LAYOUT_SLIDERS: readonly LayoutSlider[] = [
  row('width', 'Width', 320, 480, 2, 'Window', 'width'),
  row('minHeight', 'Min height', 600, 900, 2, 'Window', 'min-height'),
  row('radius', 'Corner radius', 12, 36, 1, 'Window', 'radius'),
  row('paddingTop', 'Top padding', 0, 40, 1, 'Padding', 'padding-top'),
  row('paddingX', 'Side padding', 20, 64, 1, 'Padding', 'padding-x'),
  row('paddingBottom', 'Bottom padding', 12, 60, 1, 'Padding', 'padding-bottom'),
  row('titlebarHeight', 'Titlebar height', 50, 90, 1, 'Title bar', 'titlebar-height'),
  row('titlebarTopOffset', 'Titlebar top offset', 0, 20, 1, 'Title bar', 'titlebar-top-offset'),
  row('titlebarRadius', 'Titlebar radius', 8, 30, 1, 'Title bar', 'titlebar-radius'),
  row('titlebarPaddingLeft', 'Titlebar padding left', 20, 64, 1, 'Title bar', 'titlebar-padding-left'),
  row('titlebarPaddingRight', 'Titlebar padding right', 20, 64, 1, 'Title bar', 'titlebar-padding-right'),
  row('titlebarPaddingY', 'Titlebar padding vertical', 6, 20, 1, 'Title bar', 'titlebar-padding-y'),
  row('titlebarContentOffsetX', 'Titlebar content X', -20, 20, 1, 'Title bar', 'titlebar-content-offset-x'),
  row('titlebarContentOffsetY', 'Titlebar content Y', -30, 30, 1, 'Title bar', 'titlebar-content-offset-y'),
  row('titlebarGroupGap', 'Titlebar group gap', 4, 24, 1, 'Title bar', 'titlebar-group-gap'),
  row('titlebarLeftGap', 'Titlebar left gap', 4, 20, 1, 'Title bar', 'titlebar-left-gap'),
  row('titlebarActionsGap', 'Titlebar actions gap', 4, 20, 1, 'Title bar', 'titlebar-actions-gap'),
  row('titlebarLeftOffsetX', 'Titlebar left X', -20, 20, 1, 'Title bar', 'titlebar-left-offset-x'),
  row('titlebarLeftOffsetY', 'Titlebar left Y', -20, 20, 1, 'Title bar', 'titlebar-left-offset-y'),
  row('titlebarActionsOffsetX', 'Titlebar actions X', -20, 20, 1, 'Title bar', 'titlebar-actions-offset-x'),
  row('titlebarActionsOffsetY', 'Titlebar actions Y', -20, 20, 1, 'Title bar', 'titlebar-actions-offset-y'),
  row('titlebarIconSize', 'Titlebar icon size', 12, 28, 1, 'Title bar', 'titlebar-icon-size'),
  row('titlebarBtnWidth', 'Button width', 32, 76, 1, 'Title bar', 'titlebar-btn-width'),
  row('titlebarBtnHeight', 'Button height', 24, 52, 1, 'Title bar', 'titlebar-btn-height'),
  row('titlebarBtnIcon', 'Button icon size', 12, 26, 1, 'Title bar', 'titlebar-btn-icon'),
  row('titlebarBtnRadius', 'Button radius', 0, 32, 1, 'Title bar', 'titlebar-btn-radius'),
  row('topLeftWidth', 'Project selector width', 160, 280, 2, 'Top row + candle', 'top-left-width'),
  row('topBarGap', 'Top bar gap', 4, 20, 1, 'Top row + candle', 'top-bar-gap'),
  row('topButtonsGap', 'Top buttons gap', 4, 20, 1, 'Top row + candle', 'top-buttons-gap'),
  row('topIconBtnRadius', 'Top icon radius', 0, 60, 1, 'Top row + candle', 'top-icon-btn-radius'),
  row('candleScale', 'Candle scale', 0.7, 1.3, 0.02, 'Top row + candle', 'candle-scale', 'x'),
  row('candleOffsetY', 'Candle offset Y', -40, 80, 1, 'Top row + candle', 'candle-offset-y'),
  row('candleHitSize', 'Candle click size', 120, 220, 2, 'Top row + candle', 'candle-hit-size'),
];

/** The two radii are kept within their ranges even when stored outside them. */
const CLAMPED: Partial<Record<NumericField, [number, number]>> = { titlebarBtnRadius: [0, 32], topIconBtnRadius: [0, 60] };

/**
 * A stored record read field by field: anything missing or not a finite number
 * takes its default, the two radii are clamped, `debug` becomes a boolean.
 * Other values are kept as stored, even outside their slider.
 */
export function normalizePopupLayout(value: unknown): TrackingPopupLayout {
  const source = value && typeof value === 'object' ? (value as Record<string, unknown>) : {};
  const out: TrackingPopupLayout = { ...POPUP_LAYOUT_DEFAULTS };
  for (const key of Object.keys(POPUP_LAYOUT_DEFAULTS) as (keyof TrackingPopupLayout)[]) {
    if (key === 'debug') continue;
    const raw = source[key];
    let n = typeof raw === 'number' && Number.isFinite(raw) ? raw : POPUP_LAYOUT_DEFAULTS[key];
    const range = CLAMPED[key];
    if (range) n = Math.min(range[1], Math.max(range[0], n));
    out[key] = n;
  }
  out.debug = Boolean(source.debug);
  return out;
}

export function parsePopupLayout(text: string | null): TrackingPopupLayout {
  if (!text) return { ...POPUP_LAYOUT_DEFAULTS };
  try {
    return normalizePopupLayout(JSON.parse(text));
  } catch {
    return { ...POPUP_LAYOUT_DEFAULTS };
  }
}

/** The custom properties the record sets on the page: pixels, except the candle scale. */
export function popupLayoutCssVars(layout: TrackingPopupLayout): Record<string, string> {
  const vars: Record<string, string> = {};
  for (const s of POPUP_LAYOUT_SLIDERS) vars[`--tracking-popup-${s.css}`] = s.field === 'candleScale' ? String(layout[s.field]) : `${layout[s.field]}px`;
  return vars;
}
