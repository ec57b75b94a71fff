// The aside of the board: the join (or rename) card, the own entry card and the state panel.
import { useEffect, useId, useRef, useState, type ReactNode, type RefObject } from 'react';
import { CountryPicker } from './CountryPicker';
import { countryName } from './countries';
import { displayNameProblem, displayNameProblemText, normalizeDisplayName } from './displayName';
import { LeaderboardCandle } from './boardParts';
import { DAY_CAP_HOURS } from './weeks';

export function LeaderboardStatePanel({ title, text, action }: { title: string; text: string; action?: ReactNode }) {
  return (
    <section className="lb-state" role="status">
      <LeaderboardCandle lit={false} size={48} />
      <h2>{title}</h2>
      <p>{text}</p>
      {action}
    </section>
  );
}

export interface JoinCardProps {
  name: string;
  country: string;
  editing: boolean;
  busy: boolean;
  serverProblem: string | null;
  onSubmit: (value: { name: string; country: string | null }) => void;
  onCancel: () => void;
  nameRef: RefObject<HTMLInputElement | null>;
  focusOnMount?: boolean;
  /** Told once the card has taken the focus it was asked to take. */
  onFocused?: () => void;
}

export function LeaderboardJoinCard({ name: initialName, country: initialCountry, editing, busy, serverProblem, onSubmit, onCancel, nameRef, focusOnMount, onFocused }: JoinCardProps) {
  const [name, setName] = useState(initialName);
  const [country, setCountry] = useState(initialCountry);
  const [left, setLeft] = useState(false);
  const ids = { name: useId(), country: useId(), label: useId() };
  const clean = normalizeDisplayName(name);
  const problem = displayNameProblem(clean);
  const shown = (left && name.trim() ? displayNameProblemText(problem) : null) ?? serverProblem;
  useEffect(() => {
    if (!focusOnMount) return;
    nameRef.current?.focus();
    onFocused?.();
  }, [focusOnMount, nameRef, onFocused]);
  return (
    <section className="pr-card lb-join">
      <h2>{editing ? 'Change how you appear' : 'Join the leaderboard'}</h2>
      <p>{editing ? 'Your place and your hours stay.' : 'Personal, and off until you join.'}</p>
      {!editing ? (
        <>
          <p>{`Only a display name, your country if you choose, and one weekly number appear on the board: your active hours, capped at ${DAY_CAP_HOURS} hours a day.`}</p>
          <p>Never published: projects, apps, window titles or notes.</p>
        </>
      ) : null}
      <form
        onSubmit={(e) => {
          e.preventDefault();
          setLeft(true);
          if (problem || busy) return;
          onSubmit({ name: clean, country: country || null });
        }}
      >
        <label className="pr-field" htmlFor={ids.name}>
          <span>Display name</span>
          <input id={ids.name} ref={nameRef} value={name} maxLength={56} placeholder="A name or a pseudonym" onChange={(e) => setName(e.target.value)} onBlur={() => setLeft(true)} aria-invalid={!!shown} />
          {shown ? <small className="is-problem">{shown}</small> : null}
        </label>
        <div className="pr-field">
          <span id={ids.label}>Country</span>
          <CountryPicker value={country} onChange={setCountry} id={ids.country} labelId={ids.label} />
        </div>
        <p className="pr-quiet">{`${editing ? 'You can change your name once a day.' : "Any name works; it doesn't have to be your real one."} Leave any time and your entry is removed.`}</p>
        <div className="pr-note-actions">
          {editing ? (
            <button type="button" className="pr-button" onClick={onCancel}>
              Cancel
            </button>
          ) : null}
          <button type="submit" className="pr-button is-primary" disabled={busy || !!problem}>
            {editing ? (busy ? 'Saving…' : 'Save') : busy ? 'Joining…' : 'Join the leaderboard'}
          </button>
        </div>
      </form>
    </section>
  );
}

export const HIDDEN_LONG = {
  moderator: 'Vantory hid your entry from the board. A new name doesn’t change that.',
  reports: 'Members reported your name, so your entry is hidden from the board. A new name doesn’t change that.',
};

export function LeaderboardEntryCard({ name, country, hidden, hiddenReason, busy, onEdit, onLeave, focusOnMount, onFocused }: { name: string; country: string; hidden: boolean; hiddenReason: 'moderator' | 'reports'; busy: boolean; onEdit: () => void; onLeave: () => void; focusOnMount?: boolean; onFocused?: () => void }) {
  const [asking, setAsking] = useState(false);
  const keep = useRef<HTMLButtonElement>(null);
  const heading = useRef<HTMLHeadingElement>(null);
  useEffect(() => {
    if (asking) keep.current?.focus();
  }, [asking]);
  useEffect(() => {
    if (!focusOnMount) return;
    heading.current?.focus();
    onFocused?.();
  }, [focusOnMount, onFocused]);
  return (
    <section className="pr-card lb-entry">
      <h2 ref={heading} tabIndex={-1}>
        You're on the leaderboard
      </h2>
      <p>
        {'as '}
        <bdi>{name}</bdi>
        {country ? ` · ${countryName(country)}` : ' · no country shown'}
      </p>
      <span className={`pr-chip ${hidden ? 'is-archived' : 'is-active'}`}>{hidden ? 'Hidden' : 'Joined'}</span>
      {hidden ? <p>{HIDDEN_LONG[hiddenReason]}</p> : null}
      <dl className="pr-facts">
        <dt>Published</dt>
        <dd>{`One number a week: your active hours, capped at ${DAY_CAP_HOURS}h a day.`}</dd>
        <dt>Never published</dt>
        <dd>Projects, apps, window titles or notes.</dd>
        <dt>Counts</dt>
        <dd>All your active time. Idle and breaks never count. Sent from this device when you open the dashboard, and about once an hour while it stays open.</dd>
      </dl>
      {asking ? (
        <div className="lb-confirm">
          <p>Your entry is removed right away.</p>
          <button type="button" className="pr-button" ref={keep} onClick={() => setAsking(false)}>
            Keep it
          </button>
          <button type="button" className="pr-button is-danger" disabled={busy} onClick={onLeave}>
            {busy ? 'Leaving…' : 'Leave the leaderboard'}
          </button>
        </div>
      ) : (
        <div className="pr-note-actions">
          <button type="button" className="pr-button" onClick={onEdit}>
            Change name
          </button>
          <button type="button" className="pr-button" onClick={() => setAsking(true)}>
            Leave
          </button>
        </div>
      )}
    </section>
  );
}
