// A password field with its show/hide toggle.
import { useState } from 'react';
import { Eye, EyeOff } from 'lucide-react';

export interface PasswordFieldProps {
  id: string;
  label: string;
  value: string;
  onChange: (value: string) => void;
  autoComplete: 'current-password' | 'new-password';
  placeholder?: string;
  error?: string;
  hint?: string;
  inputRef?: (el: HTMLInputElement | null) => void;
}

export function PasswordField({ id, label, value, onChange, autoComplete, placeholder, error, hint, inputRef }: PasswordFieldProps) {
  const [shown, setShown] = useState(false);
  const name = label.toLowerCase();
  return (
    <div className="signin-field">
      <label htmlFor={id}>{label}</label>
      <div className="signin-field__row">
        <input
          id={id}
          ref={inputRef}
          type={shown ? 'text' : 'password'}
          autoComplete={autoComplete}
          placeholder={placeholder}
          value={value}
          onChange={(e) => onChange(e.target.value)}
          aria-invalid={Boolean(error)}
        />
        <button type="button" className="signin-field__toggle" aria-label={`${shown ? 'Hide' : 'Show'} ${name}`} onClick={() => setShown((s) => !s)}>
          {shown ? <EyeOff aria-hidden="true" /> : <Eye aria-hidden="true" />}
        </button>
      </div>
      {hint && <p className="signin-field__hint">{hint}</p>}
      {error && <p className="signin-field__error">{error}</p>}
    </div>
  );
}
