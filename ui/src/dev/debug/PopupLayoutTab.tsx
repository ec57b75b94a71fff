// The tracker popup's layout editor: every change is stored, set on the page
// as custom properties and sent to the other windows.
import { useEffect, useState } from 'react';
import { emit, isInsideShell } from '../../kit/shell';
import { parsePopupLayout, popupLayoutCssVars, POPUP_LAYOUT_DEFAULTS, POPUP_LAYOUT_EVENT, POPUP_LAYOUT_KEY, POPUP_LAYOUT_SLIDERS, type LayoutSlider, type TrackingPopupLayout } from './popupLayout';

const GROUPS = ['Window', 'Padding', 'Title bar', 'Top row + candle'] as const;

function readStored(): TrackingPopupLayout {
  try {
    return parsePopupLayout(window.localStorage.getItem(POPUP_LAYOUT_KEY));
  } catch {
    return { ...POPUP_LAYOUT_DEFAULTS };
  }
}

function apply(layout: TrackingPopupLayout) {
  for (const [name, value] of Object.entries(popupLayoutCssVars(layout))) document.body.style.setProperty(name, value);
}

export function PopupLayoutTab() {
  const [layout, setLayout] = useState<TrackingPopupLayout>(readStored);

  useEffect(() => apply(layout), [layout]);
  useEffect(() => {
    const onStorage = (e: StorageEvent) => {
      if (e.key === POPUP_LAYOUT_KEY) setLayout(parsePopupLayout(e.newValue));
    };
    window.addEventListener('storage', onStorage);
    return () => window.removeEventListener('storage', onStorage);
  }, []);

  const change = (next: TrackingPopupLayout) => {
    setLayout(next);
    try {
      window.localStorage.setItem(POPUP_LAYOUT_KEY, JSON.stringify(next));
    } catch (err) {
      console.error('[DEBUG_PAGE] Could not store the popup layout:', err);
    }
    if (isInsideShell()) void emit(POPUP_LAYOUT_EVENT, next).catch((err: unknown) => console.error('[DEBUG_PAGE] layout update not sent:', err));
  };
  const set = (s: LayoutSlider, raw: string) => {
    const n = Number(raw);
    if (raw.trim() !== '' && Number.isFinite(n)) change({ ...layout, [s.field]: n });
  };

  return (
    <section className="dev-card" aria-labelledby="dev-popup-layout">
      <h2 id="dev-popup-layout">Tracking Popup Editor</h2>
      <p>Tune popup sizing and offsets. Changes apply live.</p>
      <div className="dev-row">
        <label>
          <input type="checkbox" checked={layout.debug} onChange={(e) => change({ ...layout, debug: e.target.checked })} /> Layout guides
        </label>
        <button type="button" onClick={() => change({ ...POPUP_LAYOUT_DEFAULTS })}>
          Reset Defaults
        </button>
      </div>
      {GROUPS.map((group) => (
        <fieldset key={group} className="dev-group">
          <legend>{group}</legend>
          {POPUP_LAYOUT_SLIDERS.filter((s) => s.group === group).map((s) => (
            <div key={s.field} className="dev-slider" data-field={s.field}>
              <label htmlFor={`popup-${s.field}`}>{s.label}</label>
              <input id={`popup-${s.field}`} type="range" min={s.min} max={s.max} step={s.step} value={layout[s.field]} onChange={(e) => set(s, e.target.value)} />
              <input type="number" aria-label={`${s.label} value`} min={s.min} max={s.max} step={s.step} value={layout[s.field]} onChange={(e) => set(s, e.target.value)} />
              <span className="dev-unit">{s.unit ?? 'px'}</span>
            </div>
          ))}
        </fieldset>
      ))}
    </section>
  );
}
