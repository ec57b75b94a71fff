// An on/off switch.
export function PrSwitch({ checked, onChange, label, disabled = false, title }: { checked: boolean; onChange: (next: boolean) => void; label: string; disabled?: boolean; title?: string }) {
  return (
    <button type="button" role="switch" aria-checked={checked} aria-label={label} title={title ?? label} disabled={disabled} className={['pr-switch', checked ? 'is-on' : ''].filter(Boolean).join(' ')} onClick={() => onChange(!checked)}>
      <span className="pr-switch-knob" aria-hidden />
    </button>
  );
}
