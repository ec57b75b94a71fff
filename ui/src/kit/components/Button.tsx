import type { ButtonHTMLAttributes } from 'react';

export type ButtonProps = ButtonHTMLAttributes<HTMLButtonElement> & {
  variant?: string;
  fullWidth?: boolean;
};

export function Button({ variant = 'primary', fullWidth = false, className = '', disabled = false, ...rest }: ButtonProps) {
  const classes = ['button', `button--${variant}`, fullWidth ? 'button--full-width' : '', className].filter(Boolean).join(' ');
  return <button className={classes} disabled={disabled} {...rest} />;
}
