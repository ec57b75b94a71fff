// The "Get started" steps: name, source, help, work, tracker, planner, frustrations.
import { CHANNEL_SOURCES, FRUSTRATIONS, PLANNERS, REASONS, ROLES, SOURCES, TRACKERS, visibleIntents, WORK_STYLES } from '../model/journeyConstants';
import { ChoiceGrid, pills } from '../screens/controls';
import { PlannerStage, SourceStage, TrackerStage, WorkStage } from './AboutYouStages';
import { FeatureShowcase } from './FeatureShowcase';
import { FrustrationStage } from './FrustrationStage';
import { FIELD, type StepProps, type StepRender } from './stepTypes';

const INTENT_PROMISES: Record<string, string> = {
  time: 'Every app and hour, on one timeline.',
  focus: 'Focus sessions, and breaks that remind you.',
  billing: 'Hours and earnings per client.',
  planning: 'Your plan beside the time it took.',
  team: 'Shared projects for your team.',
};

export function nameStep({ answers, update }: StepProps): StepRender {
  return {
    body: (
      <label className="onb-field">
        First name
        <input
          id={FIELD.firstName}
          data-autofocus
          placeholder="Your first name"
          maxLength={60}
          autoComplete="given-name"
          value={answers.firstName}
          onChange={(e) => update({ firstName: e.target.value })}
        />
      </label>
    ),
    stage: <FeatureShowcase />,
    errorTarget: FIELD.firstName,
  };
}

export function sourceStep({ answers, update }: StepProps): StepRender {
  return {
    body: (
      <>
        <ChoiceGrid label="Where you found Vantory" choices={SOURCES} value={answers.source} onChange={(v) => update({ source: v as string })} />
        {CHANNEL_SOURCES.includes(answers.source) && (
          <label className="onb-field">
            Which channel?
            <input id={FIELD.channel} placeholder="Optional: a name or a little detail" maxLength={120} value={answers.channel} onChange={(e) => update({ channel: e.target.value })} />
          </label>
        )}
      </>
    ),
    stage: <SourceStage source={answers.source} />,
  };
}

export function helpStep({ answers, update }: StepProps): StepRender {
  return {
    body: <ChoiceGrid variant="list" label="What you would like help with" choices={visibleIntents()} value={answers.intents} onChange={(v) => update({ intents: v as string[] })} />,
    stage: (
      <div className="onb-intent-cards">
        <ul>
          {/* Picked intents come forward, in the list's order. */}
          {[...visibleIntents()]
            .sort((a, b) => Number(answers.intents.includes(b.id)) - Number(answers.intents.includes(a.id)))
            .map((i) => (
              <li key={i.id} className={answers.intents.includes(i.id) ? 'onb-intent-card onb-intent-card--picked' : 'onb-intent-card'}>
                <strong>{i.label}</strong> {INTENT_PROMISES[i.id]}
              </li>
            ))}
        </ul>
        <p className="onb-stage-caption">{answers.intents.length ? 'What Vantory will do for you.' : 'Pick on the left. Your picks come forward.'}</p>
      </div>
    ),
  };
}

export function workStep({ answers, update }: StepProps): StepRender {
  return {
    body: (
      <>
        <ChoiceGrid variant="pills" label="What do you do?" choices={pills(ROLES)} value={answers.role} onChange={(v) => update({ role: v as string })} />
        <ChoiceGrid variant="pills" label="And how do you work?" choices={pills(WORK_STYLES)} value={answers.style} onChange={(v) => update({ style: v as string })} />
      </>
    ),
    stage: <WorkStage role={answers.role} style={answers.style} />,
  };
}

export function trackerStep({ answers, update }: StepProps): StepRender {
  const tools = TRACKERS.filter((t) => t.id !== 'nothing');
  return {
    body: (
      <>
        <ChoiceGrid label="The tool you track time with today" choices={tools} value={answers.tracker} onChange={(v) => update({ tracker: v as string })} />
        <button type="button" className="onb-chip onb-nothing" aria-pressed={answers.tracker === 'nothing'} onClick={() => update({ tracker: 'nothing', reason: '' })}>
          <strong>Nothing yet</strong> <span className="onb-card__note">Vantory will be my first time tracker.</span>
        </button>
        {answers.tracker && answers.tracker !== 'nothing' && (
          <ChoiceGrid variant="pills" label="What made you look elsewhere?" labelShown choices={pills(REASONS)} value={answers.reason} onChange={(v) => update({ reason: v as string })} />
        )}
      </>
    ),
    stage: <TrackerStage />,
  };
}

export function plannerStep({ answers, update }: StepProps): StepRender {
  return {
    body: <ChoiceGrid label="What you plan in" choices={PLANNERS} value={answers.planner} onChange={(v) => update({ planner: v as string })} />,
    stage: <PlannerStage />,
  };
}

export function frustrationsStep({ answers, update }: StepProps): StepRender {
  return {
    body: (
      <ChoiceGrid variant="list" label="What gets in the way of a good workday" choices={FRUSTRATIONS} value={answers.frustrations} onChange={(v) => update({ frustrations: v as string[] })} />
    ),
    stage: <FrustrationStage picked={answers.frustrations} />,
  };
}
