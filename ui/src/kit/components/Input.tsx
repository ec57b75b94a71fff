import type { InputHTMLAttributes } from 'react';

export type InputProps = InputHTMLAttributes<HTMLInputElement> & {
  label?: string;
  error?: string;
};

export function inputIdFor(label: string): string {
  return `input-${label.toLowerCase().replace(/\s+/g, '-')}`;
}

export function Input({ label, error, className = '', id, disabled = false, ...rest }: InputProps) {
  const inputId = id ?? (label ? inputIdFor(label) : undefined);
  return (
    <div className={['input-wrapper', className].filter(Boolean).join(' ')}>
      {label && (
        <label className="input-label" htmlFor={inputId}>
          {label}
        </label>
      )}
      <input id={inputId} className={error ? 'input input--error' : 'input'} disabled={disabled} {...rest} />
      {error && <span className="input-error">{error}</span>}
    </div>
  );
}
