// "New project" / "Edit project": name, colour, client, billing and amount, checked here before the
// backend's own checks.
import { projectNameLengthProblem } from '../../kit/services/projectName';
import { useRef, useState } from 'react';
import type { ClientView, ProjectView } from '../../kit/data/viewModels';
import { localData } from '../../kit/data/localData';
import { currencySymbol, moneyDigits } from '../kit/money';
import { confirmFooter } from '../kit/confirmFooter';
import { PrDialog } from '../kit/PrDialog';
import { saveErrorText } from '../kit/saveError';
import { ColourSwatches } from './ColourSwatches';
import { amountHint, amountOf, billingChange, billingProblem, isDuplicateName, nameProblem, PROJECT_SWATCHES, rateText, startingRate, type Billing } from './billing';

export interface ProjectEditorProps {
  project?: ProjectView;
  projects: readonly ProjectView[];
  clients: readonly ClientView[];
  currency: string;
  defaultRate: number;
  onClose: () => void;
  onSaved: (saved: { id: string; name: string }) => void;
}

const BILLINGS: { key: Billing; label: string }[] = [
  { key: 'hourly', label: 'Hourly' },
  { key: 'fixed', label: 'Fixed fee' },
  { key: 'none', label: 'Non-billable' },
];

export function ProjectEditor({ project, projects, clients, currency, defaultRate, onClose, onSaved }: ProjectEditorProps) {
  const editing = !!project;
  const [name, setName] = useState(project?.name ?? '');
  const [color, setColor] = useState(project?.color ?? PROJECT_SWATCHES[3]);
  const [clientId, setClientId] = useState(project?.clientId ?? '');
  const [billing, setBilling] = useState<Billing>(project?.billing ?? 'none');
  const [rate, setRate] = useState(() => rateText(project && project.rate > 0 ? project.rate : defaultRate));
  const [fee, setFee] = useState(project && project.fee > 0 ? String(project.fee) : '');
  const [touched, setTouched] = useState({ billing: false, amount: false });
  const [submitted, setSubmitted] = useState(false);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // A refused save puts the keyboard on the field that says why.
  const nameField = useRef<HTMLInputElement>(null);
  const amountField = useRef<HTMLInputElement>(null);

  const duplicate = isDuplicateName(name, projects, project?.id);
  const problem = nameProblem(name, duplicate, submitted);
  const amount = amountOf(billing, rate, fee);
  const billingIssue = billingProblem(billing, amount);
  const shownBillingIssue = submitted ? billingIssue : null;
  const swatches = PROJECT_SWATCHES.includes(color.toLowerCase() as (typeof PROJECT_SWATCHES)[number]) ? [...PROJECT_SWATCHES] : [color, ...PROJECT_SWATCHES];
  const clientMissing = !!project?.clientId && !clients.some((c) => c.id === project.clientId);
  const symbol = currencySymbol(currency);

  const chooseClient = (id: string) => {
    setClientId(id);
    if (editing || touched.amount) return;
    const client = clients.find((c) => c.id === id);
    setRate(rateText(startingRate(client?.rate ?? 0, defaultRate)));
    if (client && client.rate > 0 && billing === 'none') setBilling('hourly');
  };

  const save = async (close: () => void) => {
    setSubmitted(true);
    if (saving) return;
    if (!name.trim() || duplicate || projectNameLengthProblem(name)) {
      nameField.current?.focus();
      return;
    }
    if (billingIssue) {
      amountField.current?.focus();
      return;
    }
    setSaving(true);
    setError(null);
    const trimmed = name.trim();
    try {
      if (!project) {
        const created = await localData.createProject({ name: trimmed, color, billing_method: billing, rate: billing === 'none' ? undefined : amount, client_id: clientId || null });
        onSaved({ id: created.id, name: created.name || trimmed });
      } else {
        const change = billingChange(project, billing, amount, touched);
        await localData.updateProject(project.id, { name: trimmed, color, ...(change ?? {}) });
        if ((clientId || '') !== (project.clientId || '')) await localData.setProjectClient(project.id, clientId || null);
        onSaved({ id: project.id, name: trimmed });
      }
      close();
    } catch (e) {
      setSaving(false);
      setError(saveErrorText(e, 'The project could not be saved.'));
    }
  };

  return (
    <PrDialog
      title={editing ? 'Edit project' : 'New project'}
      eyebrow={editing ? project.name : 'Your projects'}
      onClose={onClose}
      onSubmit={(close) => void save(close)}
      note={error ?? 'Only you can see your projects.'}
      footer={confirmFooter(editing ? 'Save changes' : 'Create project', { disabled: saving })}
    >
      <label className="pr-field">
        <span>Name</span>
        <input ref={nameField} data-autofocus value={name} placeholder="e.g. Brand refresh" onChange={(e) => setName(e.target.value)} aria-invalid={!!problem} />
        <small className={problem ? 'is-problem' : ''}>{problem ?? 'Shown in every picker, the Calendar and reports.'}</small>
      </label>
      <div className="pr-field">
        <span>Colour</span>
        <ColourSwatches colours={swatches} value={color} onChange={setColor} />
      </div>
      <label className="pr-field">
        <span>Client</span>
        <select value={clientId} onChange={(e) => chooseClient(e.target.value)}>
          <option value="">No client</option>
          {clients.map((c) => (
            <option key={c.id} value={c.id}>
              {c.name}
            </option>
          ))}
          {clientMissing ? <option value={project.clientId ?? ''}>{`${project.client || 'Its client'} (archived)`}</option> : null}
        </select>
        {clients.length === 0 ? <small>Optional. Add clients on the Clients tab.</small> : null}
      </label>
      <div className="pr-field">
        <span>Billing</span>
        <div role="group" aria-label="Billing method" className="pr-segment">
          {BILLINGS.map((b) => (
            <button
              key={b.key}
              type="button"
              aria-pressed={billing === b.key}
              className={billing === b.key ? 'is-active' : ''}
              onClick={() => {
                setBilling(b.key);
                setTouched((t) => ({ ...t, billing: true }));
              }}
            >
              {b.label}
            </button>
          ))}
        </div>
      </div>
      {billing === 'fixed' ? (
        <label className="pr-field">
          <span>Fee</span>
          <span className="pr-amount">
            <span>{symbol}</span>
            <input
              ref={amountField}
              inputMode="decimal"
              placeholder="4,800.00"
              value={fee}
              onChange={(e) => {
                setFee(moneyDigits(e.target.value, 9));
                setTouched((t) => ({ ...t, amount: true }));
              }}
            />
            <span>total</span>
          </span>
          <small className={shownBillingIssue ? 'is-problem' : ''}>{amountHint(billing, shownBillingIssue, editing)}</small>
        </label>
      ) : (
        <label className="pr-field">
          <span>Rate</span>
          <span className="pr-amount">
            <span>{symbol}</span>
            <input
              ref={amountField}
              inputMode="decimal"
              placeholder={billing === 'none' ? 'No rate' : undefined}
              disabled={billing !== 'hourly'}
              value={billing === 'hourly' ? rate : ''}
              onChange={(e) => {
                setRate(moneyDigits(e.target.value, 8));
                setTouched((t) => ({ ...t, amount: true }));
              }}
            />
            <span>/ hr</span>
          </span>
          <small className={shownBillingIssue ? 'is-problem' : ''}>{amountHint(billing, shownBillingIssue, editing)}</small>
        </label>
      )}
      <div className="pr-field">
        <span>Currency</span>
        <output>{currency}</output>
        <small>Your currency</small>
      </div>
      <div className="pr-field">
        <span>Budget</span>
        <input disabled value="Add a budget" readOnly />
        <small>Arrives with tasks</small>
      </div>
    </PrDialog>
  );
}
