// The country picker: a trigger and a popover with a search field over the list of countries.
import { ChevronDown } from 'lucide-react';
import { Icon } from '../kit/components/icons';
import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { usePopover } from '../kit/controls/usePopover';
import { countryName, countryOptions, filterCountries, type CountryOption } from './countries';

export function CountryPicker({ value, onChange, id, labelId }: { value: string; onChange: (code: string) => void; id: string; labelId: string }) {
  const pop = usePopover<HTMLButtonElement>();
  const [query, setQuery] = useState('');
  const search = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLUListElement>(null);
  const options = useMemo(() => countryOptions(), []);
  const shown = filterCountries(options, query);
  const { open, close, setOpen } = pop;

  useEffect(() => {
    if (!open) return;
    setQuery('');
    const frame = requestAnimationFrame(() => search.current?.focus());
    return () => cancelAnimationFrame(frame);
  }, [open]);

  const choose = (o: CountryOption) => {
    onChange(o.code);
    close(true);
  };
  const items = () => [...(list.current?.querySelectorAll<HTMLElement>('[role="option"]') ?? [])];
  const onSearchKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === 'Enter') {
      e.preventDefault();
      e.stopPropagation();
      if (shown[0]) choose(shown[0]);
    } else if (e.key === 'ArrowDown') {
      e.preventDefault();
      items()[0]?.focus();
    }
  };
  const onListKey = (e: KeyboardEvent<HTMLUListElement>) => {
    const all = items();
    const at = all.indexOf(document.activeElement as HTMLElement);
    const go = (i: number) => all[Math.max(0, Math.min(all.length - 1, i))]?.focus();
    if (e.key === 'ArrowDown') go(at + 1);
    else if (e.key === 'ArrowUp') {
      if (at <= 0) search.current?.focus();
      else go(at - 1);
    } else if (e.key === 'Home') go(0);
    else if (e.key === 'End') go(all.length - 1);
    else if (e.key === 'Enter' || e.key === ' ') {
      if (at >= 0) choose(shown[at]);
    } else return;
    e.preventDefault();
  };

  const chosen = value ? `${countryName(value)} · ${value}` : "Don't show";
  return (
    <div
      className="lb-country"
      ref={pop.container}
      onBlur={(e) => {
        if (open && !e.currentTarget.contains(e.relatedTarget as Node | null)) close(false);
      }}
    >
      <button type="button" id={id} ref={pop.trigger} className="pr-select-trigger" aria-haspopup="dialog" aria-expanded={open} aria-labelledby={`${labelId} ${id}`} onClick={() => setOpen(!open)}>
        <span>{chosen}</span>
        <ChevronDown size={14} aria-hidden />
      </button>
      {open ? (
        <div className="lb-country-pop" role="dialog" aria-label="Country" ref={pop.panel}>
          <input ref={search} value={query} placeholder="Find a country" aria-label="Find a country" onChange={(e) => setQuery(e.target.value)} onKeyDown={onSearchKey} />
          {shown.length === 0 ? (
            <p className="pr-quiet">{`No country matches “${query.trim()}”.`}</p>
          ) : (
            <ul role="listbox" aria-label="Countries" ref={list} onKeyDown={onListKey}>
              {shown.map((o) => (
                <li key={o.code || 'none'} role="option" aria-selected={o.code === value} tabIndex={-1} onClick={() => choose(o)}>
                  <span>{o.label}</span>
                  <span className="pr-quiet">{o.code}</span>
                  {o.code === value ? <Icon name="check" size={14} strokeWidth={2} /> : null}
                </li>
              ))}
            </ul>
          )}
        </div>
      ) : null}
    </div>
  );
}
