// The privacy step and the "Set up" steps: schedule, workspace, project.
import { useLegalReader } from '../consent/LegalReader';
import { ConsentBox, PrivacyNoticeView } from '../consent/PrivacyNotice';
import { dailyGoalHours, weeklyGoalHours } from '../model/goals';
import { formatHHMM, minutesOf } from '../model/journeyAnswers';
import { BILLING_METHODS, DAYS, PRIVACY_CHOICES, PRIVACY_POLICY_VERSION, PROJECT_COLORS } from '../model/journeyConstants';
import { currencySymbol } from '../model/currency';
import { effectiveBilling } from '../model/moves';
import { isPaletteColour, projectTag } from './projectTag';
import { ChoiceCards } from '../screens/controls';
import { FIELD, type StepProps, type StepRender } from './stepTypes';
import { WorkingHoursSlider } from './WorkingHoursSlider';

function PrivacyBody({ answers, update }: StepProps) {
  const legal = useLegalReader();
  return (
    <>
      <ChoiceCards label="How your data is used" firstId={FIELD.privacyFirst} choices={PRIVACY_CHOICES} value={answers.privacy} onChange={(id) => update({ privacy: id as 'private' | 'improve' })} />
      <div className="onb-narrow-only">
        <PrivacyNoticeView />
      </div>
      <ConsentBox
        id={FIELD.consent}
        detailId={FIELD.consentDetail}
        checked={answers.consent}
        onChange={(consent) => update({ consent, consentVersion: PRIVACY_POLICY_VERSION })}
        linkTo={legal.linkTo}
      />
      {legal.node}
    </>
  );
}

export function privacyStep(props: StepProps): StepRender {
  return {
    body: <PrivacyBody {...props} />,
    stage: <PrivacyNoticeView />,
    errorTarget: props.answers.privacy ? FIELD.consent : FIELD.privacyFirst,
  };
}

export function scheduleStep({ answers, update, timeFormat }: StepProps): StepRender {
  const start = minutesOf(answers.start) ?? 540;
  const end = minutesOf(answers.end) ?? 1020;
  const toggle = (id: (typeof DAYS)[number]['id']) =>
    update((a) => ({ ...a, days: a.days.includes(id) ? a.days.filter((d) => d !== id) : DAYS.map((d) => d.id).filter((d) => d === id || a.days.includes(d)) }));
  const goal = dailyGoalHours(answers);
  return {
    body: (
      <>
        <div role="group" aria-label="Working days" className="onb-grid onb-days">
          {DAYS.map((d, i) => (
            <button key={d.id} id={i === 0 ? FIELD.days : undefined} type="button" className="onb-chip" aria-pressed={answers.days.includes(d.id)} onClick={() => toggle(d.id)}>
              {d.label}
            </button>
          ))}
        </div>
        <WorkingHoursSlider start={start} end={end} finishId={FIELD.finish} timeFormat={timeFormat} onChange={(r) => update({ start: formatHHMM(r.start), end: formatHHMM(r.end) })} />
      </>
    ),
    stage: (
      <div className="onb-week">
        <p>Your daily goal</p>
        <strong>
          {goal} {goal === 1 ? 'hour' : 'hours a day'}
        </strong>
        <p>{weeklyGoalHours(answers)}h across your week</p>
        <div className="onb-week__bars" aria-hidden="true">
          {DAYS.map((d) => (
            <span key={d.id} className={answers.days.includes(d.id) ? 'onb-week__bar onb-week__bar--on' : 'onb-week__bar'} style={{ height: answers.days.includes(d.id) ? `${Math.min(100, (goal / 12) * 100)}%` : '6%' }} title={d.label} />
          ))}
        </div>
        <p>Your working hours set the goal. Change them any time.</p>
      </div>
    ),
    errorTarget: answers.days.length ? FIELD.finish : FIELD.days,
  };
}

function ProjectTree({ answers, focus }: { answers: StepProps['answers']; focus: 'workspace' | 'project' }) {
  return (
    <figure className="onb-stage-card onb-ws" aria-label="Your workspace, as the dashboard lists it">
      <div className={focus === 'workspace' ? 'onb-ws__node onb-ws__node--focus' : 'onb-ws__node'}>
        <span className="onb-ws__kind">Workspace</span>
        <span className="onb-ws__name">{answers.workspaceName.trim() || 'Your workspace'}</span>
      </div>
      <div className={answers.client.trim() ? 'onb-ws__node onb-ws__node--client' : 'onb-ws__node onb-ws__node--client onb-faint'}>
        <span className="onb-ws__kind">Client</span>
        <span className="onb-ws__name">{answers.client.trim() || 'Optional'}</span>
      </div>
      <div className={focus === 'project' ? 'onb-ws__node onb-ws__node--project onb-ws__node--focus' : 'onb-ws__node onb-ws__node--project'}>
        <span className="onb-ws__kind">Project</span>
        <span className="onb-ws__name">
          <span className="onb-dot" style={{ background: answers.color }} />
          {answers.project.trim() || 'Your first project'}
        </span>
        {focus === 'project' && <span className="onb-tag">{projectTag(answers)}</span>}
      </div>
      <div className="onb-ws__node onb-ws__node--tasks onb-faint">
        <span className="onb-ws__kind">Tasks</span>
        <span className="onb-ws__name">Coming later</span>
      </div>
      <figcaption className="onb-stage-caption">{focus === 'workspace' ? 'Your projects, clients and hours all live here.' : 'Clients group projects. Tasks come later.'}</figcaption>
    </figure>
  );
}

export function workspaceStep({ answers, update }: StepProps): StepRender {
  return {
    body: (
      <label className="onb-field">
        Workspace name
        <input id={FIELD.workspace} data-autofocus maxLength={60} value={answers.workspaceName} onChange={(e) => update({ workspaceName: e.target.value })} />
      </label>
    ),
    stage: <ProjectTree answers={answers} focus="workspace" />,
    errorTarget: FIELD.workspace,
  };
}

export function projectStep({ answers, update }: StepProps): StepRender {
  const billing = effectiveBilling(answers);
  const amountLabel = billing === 'hourly' ? `Hourly rate, ${answers.currency}` : `Project price, ${answers.currency}`;
  const billingError = billing !== 'none';
  return {
    body: (
      <>
        <label className="onb-field">
          Project name
          <input id={FIELD.project} data-autofocus placeholder="Client website redesign" value={answers.project} onChange={(e) => update({ project: e.target.value })} />
        </label>
        <label className="onb-field">
          Client (optional)
          <input maxLength={80} placeholder="Leave empty for your own work" value={answers.client} onChange={(e) => update({ client: e.target.value })} />
        </label>
        <div className="onb-colour-row">
        <ChoiceCards
          label="Colour"
          choices={PROJECT_COLORS.map((c) => ({ id: c, label: `Use ${c}` }))}
          value={answers.color}
          onChange={(id) => update({ color: id })}
          variant="swatches"
          render={(c) => <span className="onb-swatch__dot" style={{ background: c.id }} />}
        />
        <label className={isPaletteColour(answers.color) ? 'onb-colour-well' : 'onb-colour-well onb-colour-well--active'} title="Any colour">
          <input type="color" aria-label="Any colour" value={answers.color.toLowerCase()} onChange={(e) => update({ color: e.target.value.toUpperCase() })} />
        </label>
        </div>
        <ChoiceCards
          label="Billing"
          choices={BILLING_METHODS}
          value={billing}
          onChange={(id, how) => {
            update({ billing: id as 'none' | 'hourly' | 'fixed', ...(id === 'none' ? { rate: '' } : {}) });
            if (how === 'pointer' && id !== 'none') setTimeout(() => document.getElementById(FIELD.amount)?.focus(), 0);
          }}
          inPlaceOfNote={(c) =>
            c.id === 'none' ? null : (
              <label className="onb-field">
                {amountLabel}
                <span className="onb-amount">
                  <span aria-hidden="true">{currencySymbol(answers.currency)}</span>
                  <input id={FIELD.amount} inputMode="decimal" placeholder="0" value={answers.rate} onChange={(e) => update({ rate: e.target.value })} />
                  <span>{billing === 'hourly' ? 'an hour' : 'in total'}</span>
                </span>
              </label>
            )
          }
        />
      </>
    ),
    stage: <ProjectTree answers={answers} focus="project" />,
    errorTarget: billingError && answers.project.trim() ? FIELD.amount : FIELD.project,
  };
}
