// "New client" / "Edit client": name, contact, e-mail, default rate and notes.
import { useRef, useState } from 'react';
import type { ClientView } from '../../kit/data/viewModels';
import { localData } from '../../kit/data/localData';
import { currencySymbol, moneyDigits, parseMoneyValue } from '../kit/money';
import { confirmFooter } from '../kit/confirmFooter';
import { PrDialog } from '../kit/PrDialog';
import { saveErrorText } from '../kit/saveError';
import { rateText } from '../editor/billing';
import { clientFieldProblems, hasClientProblem } from './clientFields';

const orNull = (text: string) => text.trim() || null;

export function ClientEditor({ client, currency, onClose, onSaved }: { client?: ClientView | null; currency: string; onClose: () => void; onSaved: (saved: { id: string; name: string }) => void }) {
  const [name, setName] = useState(client?.name ?? '');
  const [contact, setContact] = useState(client?.contact ?? '');
  const [email, setEmail] = useState(client?.email ?? '');
  const [rate, setRate] = useState(rateText(client?.rate ?? 0));
  const [notes, setNotes] = useState(client?.notes ?? '');
  const [submitted, setSubmitted] = useState(false);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const problems = clientFieldProblems({ name, contact, email }, submitted);
  // A refused save puts the keyboard on the first field that says why.
  const nameField = useRef<HTMLInputElement>(null);
  const contactField = useRef<HTMLInputElement>(null);
  const emailField = useRef<HTMLInputElement>(null);

  const save = async (close: () => void) => {
    setSubmitted(true);
    if (saving) return;
    const refused = clientFieldProblems({ name, contact, email }, true);
    if (hasClientProblem(refused)) {
      (refused.name ? nameField : refused.contact ? contactField : emailField).current?.focus();
      return;
    }
    setSaving(true);
    setError(null);
    const value = parseMoneyValue(rate);
    const draft = { name: name.trim(), contact_name: orNull(contact), email: orNull(email), notes: orNull(notes), default_rate: Number.isFinite(value) && value > 0 ? value : null };
    try {
      const saved = client ? await localData.updateClient(client.id, draft) : await localData.createClient(draft);
      onSaved({ id: saved.id || client?.id || '', name: saved.name || draft.name });
      close();
    } catch (e) {
      setSaving(false);
      setError(saveErrorText(e, 'The client could not be saved.'));
    }
  };

  return (
    <PrDialog
      title={client ? 'Edit client' : 'New client'}
      eyebrow={client ? client.name : 'Your clients'}
      onClose={onClose}
      onSubmit={(close) => void save(close)}
      note={error ?? 'Only you can see your clients.'}
      footer={confirmFooter(client ? 'Save changes' : 'Create client', { disabled: saving })}
    >
      <label className="pr-field">
        <span>Name</span>
        <input ref={nameField} data-autofocus value={name} placeholder="e.g. Northwind Studio" onChange={(e) => setName(e.target.value)} aria-invalid={!!problems.name} />
        <small className={problems.name ? 'is-problem' : ''}>{problems.name ?? 'Shown on the Clients tab and in the project pickers.'}</small>
      </label>
      <label className="pr-field">
        <span>Contact</span>
        <input ref={contactField} value={contact} placeholder="Full name" onChange={(e) => setContact(e.target.value)} aria-invalid={!!problems.contact} />
        {problems.contact && <small className="is-problem">{problems.contact}</small>}
      </label>
      <label className="pr-field">
        <span>Email</span>
        <input ref={emailField} type="email" value={email} placeholder="billing@northwind.example" onChange={(e) => setEmail(e.target.value)} aria-invalid={!!problems.email} />
        {problems.email && <small className="is-problem">{problems.email}</small>}
      </label>
      <label className="pr-field">
        <span>Default rate</span>
        <span className="pr-amount">
          <span>{currencySymbol(currency)}</span>
          <input inputMode="decimal" placeholder="85.00" value={rate} onChange={(e) => setRate(moneyDigits(e.target.value, 8))} />
          <span>/ hr</span>
        </span>
        <small>New projects for this client start at this rate.</small>
      </label>
      <div className="pr-field">
        <span>Currency</span>
        <output>{currency}</output>
        <small>One for your workspace</small>
      </div>
      <label className="pr-field">
        <span>Notes</span>
        <textarea rows={2} maxLength={600} placeholder="Who receives invoices, how they like to work…" value={notes} onChange={(e) => setNotes(e.target.value)} />
      </label>
    </PrDialog>
  );
}
